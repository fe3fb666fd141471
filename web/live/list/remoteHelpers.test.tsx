// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook } from "@testing-library/react";
import { useChannelDigits } from "./useChannelDigits";
import { useLongPress } from "./useLongPress";

/** Runs inside act and hands back what the call answered. */
function answer<T>(run: () => T): T {
  let value!: T;
  act(() => {
    value = run();
  });
  return value;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useChannelDigits", () => {
  function typed(...keys: string[]) {
    const commit = vi.fn();
    const hook = renderHook(() => useChannelDigits(commit));
    const answers = keys.map((k) => answer(() => hook.result.current.push(k)));
    return { commit, hook, answers };
  }

  it("keeps the last four digits and commits 1.6 s after the last one", () => {
    const { commit, hook } = typed("1", "2", "3", "4", "5");
    expect(hook.result.current.digits).toBe("2345");
    act(() => vi.advanceTimersByTime(1599));
    expect(commit).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(commit).toHaveBeenCalledExactlyOnceWith(2345);
    expect(hook.result.current.digits).toBe("");
  });

  it("each digit restarts the wait", () => {
    const { commit, hook } = typed("1");
    act(() => vi.advanceTimersByTime(1500));
    act(() => hook.result.current.push("2"));
    act(() => vi.advanceTimersByTime(1500));
    expect(commit).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(100));
    expect(commit).toHaveBeenCalledWith(12);
  });

  it("flush commits at once, and only when digits wait", () => {
    const { commit, hook } = typed("0", "7");
    expect(hook.result.current.pending()).toBe(true);
    expect(answer(() => hook.result.current.flush())).toBe(true);
    expect(commit).toHaveBeenCalledExactlyOnceWith(7);
    expect(hook.result.current.pending()).toBe(false);
    expect(answer(() => hook.result.current.flush())).toBe(false);
    act(() => vi.advanceTimersByTime(5000));
    expect(commit).toHaveBeenCalledTimes(1);
  });

  it.each([["a"], ["12"], [""], ["Enter"], ["٣"], [" "], ["F1"]])("refuses %j", (key) => {
    const { commit, answers, hook } = typed(key);
    expect(answers).toEqual([false]);
    expect(hook.result.current.pending()).toBe(false);
    act(() => vi.advanceTimersByTime(5000));
    expect(commit).not.toHaveBeenCalled();
  });

  it("calls the latest callback and no timer outlives the hook", () => {
    const first = vi.fn();
    const second = vi.fn();
    const hook = renderHook(({ f }) => useChannelDigits(f), { initialProps: { f: first } });
    act(() => hook.result.current.push("4"));
    hook.rerender({ f: second });
    act(() => vi.advanceTimersByTime(1600));
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith(4);
    act(() => hook.result.current.push("5"));
    hook.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("useLongPress", () => {
  function press() {
    const short = vi.fn();
    const long = vi.fn();
    const hook = renderHook(() => useLongPress());
    return { short, long, hook, api: () => hook.result.current };
  }

  it("held: the long action once at 0.7 s, nothing on release", () => {
    const { short, long, api } = press();
    act(() => api().down(short, long));
    act(() => vi.advanceTimersByTime(699));
    expect(long).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(long).toHaveBeenCalledTimes(1);
    // The key repeats while held.
    for (let i = 0; i < 10; i++) act(() => api().down(short, long));
    act(() => vi.advanceTimersByTime(2000));
    expect(long).toHaveBeenCalledTimes(1);
    expect(answer(() => api().up())).toBe(true);
    expect(short).not.toHaveBeenCalled();
  });

  it("a short press chooses on release, once", () => {
    const { short, long, api } = press();
    act(() => api().down(short, long));
    expect(api().holding()).toBe(true);
    act(() => vi.advanceTimersByTime(300));
    expect(answer(() => api().up())).toBe(true);
    expect(short).toHaveBeenCalledTimes(1);
    expect(answer(() => api().up())).toBe(false);
    act(() => vi.advanceTimersByTime(1000));
    expect(long).not.toHaveBeenCalled();
    expect(short).toHaveBeenCalledTimes(1);
  });

  it("a press held past 3 s starts again on the next repeat", () => {
    const { short, long, api } = press();
    act(() => api().down(short, long));
    act(() => vi.advanceTimersByTime(3000));
    act(() => api().down(short, long));
    act(() => vi.advanceTimersByTime(700));
    expect(long).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["the window losing focus", () => window.dispatchEvent(new Event("blur"))],
    ["nothing else", null],
  ])("drops a pending press on %s or when the list goes away", (_, lose) => {
    const { short, long, api, hook } = press();
    act(() => api().down(short, long));
    if (lose) {
      act(lose);
      expect(api().holding()).toBe(false);
      expect(answer(() => api().up())).toBe(false);
    } else {
      hook.unmount();
    }
    act(() => vi.advanceTimersByTime(2000));
    expect(short).not.toHaveBeenCalled();
    expect(long).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
  });
});
