// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { listEdgeStore } from "../../foundation/navigation/listEdgeStore";
import { setLocale } from "../state/actions";
import { ListEdgeBubble, bubbleTop } from "./ListEdgeBubble";

beforeEach(() => {
  vi.useFakeTimers();
  listEdgeStore.setState({ edge: null, count: 0, x: 0, y: 0 });
  setLocale("fr");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const announce = (edge: "start" | "end", y = 300) =>
  act(() => listEdgeStore.setState((s) => ({ edge, count: s.count + 1, x: 200, y })));

describe("ListEdgeBubble", () => {
  it("shows each announcement for a second, a newer one restarting the time", () => {
    const { getByRole } = render(<ListEdgeBubble />);
    const bubble = getByRole("status");
    expect(bubble.style.opacity).toBe("0");
    announce("end");
    expect(bubble.getAttribute("data-list-edge")).toBe("end");
    expect(bubble.textContent).toBe("Fin de la liste");
    act(() => vi.advanceTimersByTime(800));
    announce("start");
    act(() => vi.advanceTimersByTime(800));
    expect(bubble.getAttribute("data-list-edge")).toBe("start");
    act(() => vi.advanceTimersByTime(200));
    expect(bubble.style.opacity).toBe("0");
    expect(bubble.hasAttribute("data-list-edge")).toBe(false);
  });

  it.each([
    ["near the top", "start", 5, 20],
    ["at the bottom", "end", 2000, 784],
    ["lifted above an end", "end", 500, 487.2],
    ["at a start", "start", 500, 500],
  ] as const)("keeps its centre inside the window %s", (_name, edge, y, top) => {
    expect(bubbleTop(edge, y, 16, 800)).toBeCloseTo(top);
  });
});
