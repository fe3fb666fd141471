// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { TracksPanel, TRACKS_PANEL_IDLE_MS, type TracksPanelProps } from "./TracksPanel";

const display = vi.hoisted(() => ({ touch: false }));
vi.mock("../../foundation/display/deviceClasses", async (original) => ({
  ...(await original<object>()),
  isTouch: () => display.touch,
}));

let restoreLayout: () => void;
beforeEach(() => {
  vi.useFakeTimers();
  restoreLayout = installFakeLayout();
  resetAppStore();
  appStore.setState({ locale: "en" });
  display.touch = false;
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

const noop = () => {};
const props = (extra: Partial<TracksPanelProps> = {}): TracksPanelProps => ({
  audio: ["English", "Français"],
  audioIndex: 1,
  subtitles: ["English"],
  subtitleIndex: -1,
  onAudio: noop,
  onSubtitles: noop,
  details: "",
  section: "tracks",
  onClose: noop,
  ...extra,
});

/** Items get the rectangles of a two-column grid per group, groups stacked downwards. */
function layOut() {
  let top = 0;
  for (const group of document.querySelectorAll("[data-track-group]")) {
    const items = Array.from(group.querySelectorAll("[data-track-item]"));
    const row = group.getAttribute("data-track-group") === "row";
    const columns = row ? (items.length === 3 ? 3 : 2) : 1;
    items.forEach((item, i) => {
      const left = (i % columns) * 200;
      const y = top + Math.floor(i / columns) * 50;
      item.setAttribute("data-rect", `${left},${y},180,40`);
    });
    top += Math.ceil(items.length / columns) * 50 + 40;
  }
}

const key = (name: string, init: KeyboardEventInit = {}) => {
  const event = new KeyboardEvent("keydown", {
    key: name,
    bubbles: true,
    cancelable: true,
    ...init,
  });
  act(() => void window.dispatchEvent(event));
  return event;
};
const focused = () => document.activeElement?.textContent;

describe("TracksPanel", () => {
  it("opens on the checked audio track, and moves within and across columns", () => {
    render(<TracksPanel {...props()} />);
    layOut();
    expect(focused()).toBe("Français");
    key("ArrowDown");
    expect(focused()).toBe("Français");
    key("ArrowUp");
    expect(focused()).toBe("English");
    key("ArrowRight");
    expect(focused()).toBe("Off");
    key("ArrowRight");
    expect(focused()).toBe("Off");
    expect(key("ArrowLeft").defaultPrevented).toBe(true);
    expect(focused()).toBe("Français");
  });

  it("ArrowDown from the left item of a choice's last line reaches the checked picture mode", () => {
    const items = ["A", "B", "C", "D", "E"].map((label, i) => ({
      label,
      checked: i === 1,
      pick: noop,
    }));
    render(
      <TracksPanel
        {...props({
          section: "options",
          choice: { title: "Version", items },
          picture: "fill",
          onPicture: noop,
        })}
      />,
    );
    layOut();
    expect(focused()).toBe("B");
    key("ArrowLeft");
    key("ArrowDown");
    key("ArrowDown");
    expect(focused()).toBe("E");
    key("ArrowDown", { repeat: true });
    expect(focused()).toBe("E");
    key("ArrowDown");
    expect(focused()).toBe("Fill");
    // Back into the choice at its checked item.
    key("ArrowUp");
    expect(focused()).toBe("B");
  });

  it("selects once per press, and leaves chords and other keys alone", () => {
    const onAudio = vi.fn();
    render(<TracksPanel {...props({ onAudio })} />);
    layOut();
    key("Enter");
    key("Enter", { repeat: true });
    expect(onAudio).toHaveBeenCalledExactlyOnceWith(1);
    expect(key("ArrowUp", { ctrlKey: true }).defaultPrevented).toBe(false);
    expect(key("a").defaultPrevented).toBe(false);
  });

  it("a file without subtitles shows Off and the no-subtitles line", () => {
    render(<TracksPanel {...props({ subtitles: [], audio: [] })} />);
    const columns = document.querySelectorAll('[data-track-group="column"]');
    expect(columns[0].textContent).toBe("Audio" + "Audio tracks not known yet.");
    expect(
      Array.from(columns[1].querySelectorAll("[data-track-item]"), (i) => i.textContent),
    ).toEqual(["Off"]);
    expect(columns[1].textContent).toContain("This stream has no subtitles.");
  });

  it.each([
    [false, true],
    [true, false],
  ])("on a touch device %s it closes after 20 s without input: %s", (touch, closes) => {
    display.touch = touch;
    const onClose = vi.fn();
    render(<TracksPanel {...props({ onClose })} />);
    act(() => void vi.advanceTimersByTime(TRACKS_PANEL_IDLE_MS - 1000));
    key("ArrowUp");
    act(() => void vi.advanceTimersByTime(TRACKS_PANEL_IDLE_MS - 1));
    expect(onClose).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledTimes(closes ? 1 : 0);
  });
});
