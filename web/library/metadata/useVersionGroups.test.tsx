// @vitest-environment jsdom
import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useVersionGroups, type GroupsSource } from "./useVersionGroups";

const short = Array.from({ length: 10 }, (_, i) => i);
const long = Array.from({ length: 50_000 }, (_, i) => i);
const categories: string[] = [];

function source(cached?: string): GroupsSource<number, string, string> {
  return {
    cached: vi.fn(() => cached),
    now: vi.fn((list: readonly number[]) => `now ${list.length}`),
    inSlices: vi.fn((list: readonly number[]) => Promise.resolve(`sliced ${list.length}`)),
  };
}

describe("useVersionGroups", () => {
  it.each([
    ["cached groups at once", "kept", long, "kept"],
    ["a short list grouped in place", undefined, short, "now 10"],
  ])("gives %s in the first render", (_, cached, list, expected) => {
    const s = source(cached);
    const { result } = renderHook(() => useVersionGroups(s, list, categories));
    expect(result.current).toBe(expected);
    expect(s.inSlices).not.toHaveBeenCalled();
  });

  it("never groups a long list during a render: null, then the sliced groups", async () => {
    const s = source();
    const { result } = renderHook(() => useVersionGroups(s, long, categories));
    expect(result.current).toBeNull();
    expect(s.now).not.toHaveBeenCalled();
    await waitFor(() => expect(result.current).toBe("sliced 50000"));
  });

  it("drops groups of a list that was replaced", async () => {
    const s = source();
    const { result, rerender } = renderHook(({ list }) => useVersionGroups(s, list, categories), {
      initialProps: { list: long as readonly number[] | null },
    });
    await waitFor(() => expect(result.current).toBe("sliced 50000"));
    rerender({ list: [...long, 1] });
    expect(result.current).toBeNull();
    rerender({ list: null });
    expect(result.current).toBeNull();
  });
});
