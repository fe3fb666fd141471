// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetAppStore } from "../state/testing/resetStore";
import { Clock } from "./Clock";
import { formatDay, formatTime } from "./dateFormat";
import { appStore } from "../state/store";

beforeEach(() => {
  resetAppStore();
  vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
  vi.setSystemTime(new Date(2026, 2, 29, 20, 59, 50));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Clock", () => {
  it("shows the time and the day, read again every 15 s, in the interface language", () => {
    appStore.setState({ locale: "de" });
    const { container } = render(<Clock />);
    const at = Date.now();
    expect(container.textContent).toBe(`${formatTime(at / 1000, "de")}${formatDay(at, "de")}`);
    expect(container.textContent).toContain("20:59");
    act(() => vi.advanceTimersByTime(15_000));
    expect(container.textContent).toContain("21:00");
    act(() => appStore.setState({ locale: "en" }));
    expect(container.textContent).toContain(formatDay(Date.now(), "en"));
  });
});
