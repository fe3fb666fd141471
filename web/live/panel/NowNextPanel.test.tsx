// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { LiveStream, Programme } from "../../catalog/types";
import { NowNextPanel, nowAndNext } from "./NowNextPanel";

const NOW = 1_768_417_200;
const p = (id: string, start: number, stop: number, extra: Partial<Programme> = {}): Programme => ({
  id,
  title: id,
  description: "",
  start_timestamp: NOW + start * 60,
  stop_timestamp: NOW + stop * 60,
  ...extra,
});
const CHANNEL: LiveStream = { stream_id: 5, name: "Channel 5", num: 12 };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW * 1000);
  resetAppStore();
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("nowAndNext", () => {
  it("takes the next three from a minute before the running one stops", () => {
    const events = [
      p("a", -30, 30),
      p("b", 29, 60),
      p("c", 60, 90),
      p("d", 90, 120),
      p("e", 120, 150),
    ];
    expect(nowAndNext(events, NOW).next.map((e) => e.title)).toEqual(["b", "c", "d"]);
    // Nothing running: from a minute before now.
    expect(nowAndNext([p("x", -10, -1), p("y", 5, 20)], NOW)).toMatchObject({
      running: undefined,
      next: [{ title: "y" }],
    });
  });
});

describe("NowNextPanel", () => {
  it("shows the channel, what runs with the time left and progress, what comes, and the hint", () => {
    appStore.setState({
      epgData: {
        "5": {
          channel_id: "5",
          events: [p("Now on", -30, 30, { description: "A plot." }), p("Later", 30, 60)],
        },
      },
    });
    const onGuide = vi.fn();
    render(<NowNextPanel channel={CHANNEL} hint="The hint" onGuide={onGuide} />);
    expect(screen.getByRole("heading").textContent).toBe("12Channel 5");
    expect(screen.getByText(/30 min left/)).toBeTruthy();
    expect((document.querySelector("[data-now-progress]") as HTMLElement).style.width).toBe("50%");
    expect(screen.getByText("A plot.")).toBeTruthy();
    expect(screen.getByText("Later")).toBeTruthy();
    expect(screen.getByRole("status").textContent).toBe("The hint");
    screen.getByRole("button", { name: /Today’s guide/ }).click();
    expect(onGuide).toHaveBeenCalledOnce();
  });

  it.each([
    [12, "12Channel 5"],
    [0, "0Channel 5"],
    [null, "Channel 5"],
    ["", "Channel 5"],
    [undefined, "Channel 5"],
  ])("heads a channel numbered %j as %j", (num, heading) => {
    const channel = { ...CHANNEL, num: num as LiveStream["num"] };
    render(<NowNextPanel channel={channel} hint="" />);
    expect(screen.getByRole("heading").textContent).toBe(heading);
  });

  it("says when nothing runs, and nothing without a channel", () => {
    render(<NowNextPanel channel={CHANNEL} hint="" />);
    expect(screen.getByText("No program available.")).toBeTruthy();
    expect(screen.queryByRole("button")).toBeNull();
    cleanup();
    render(<NowNextPanel channel={null} hint="" onGuide={() => {}} />);
    expect(screen.queryByText("No program available.")).toBeNull();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("shows the match card of the running programme", () => {
    appStore.setState({ epgData: { "5": { channel_id: "5", events: [p("Dune", -10, 140)] } } });
    const movie = { stream_id: 1, name: "Dune" };
    render(
      <NowNextPanel
        channel={CHANNEL}
        hint=""
        inCatalogue={{
          kind: "film",
          label: "In your films: Dune",
          match: { kind: "film", movie, entry: [movie], title: "Dune" },
          onOpen: () => {},
        }}
      />,
    );
    // Ten minutes in: offered from the start.
    expect(screen.getByRole("button", { name: "In your films: Dune" }).textContent).toContain(
      "Already started?",
    );
  });
});
