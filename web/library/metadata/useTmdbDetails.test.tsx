// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { useCredential, withMovieDb } from "./testing/moviedbSetup";
import type { TmdbQuery } from "./tmdbTypes";
import { useTmdbDetails } from "./useTmdbDetails";

const env = withMovieDb();
const { api } = env;

afterEach(() => {
  cleanup();
  resetAppStore();
});

/** Real waiting while setTimeout is faked. */
async function realWait(ms: number) {
  const end = performance.now() + ms;
  while (performance.now() < end) await new Promise((r) => setImmediate(r));
}

async function untilAsked(count: number) {
  for (let n = 0; n < 2000 && api().length < count; n++) await realWait(5);
  expect(api()).toHaveLength(count);
}

function render(query: TmdbQuery | null, ready: boolean) {
  return renderHook(
    (props: { query: TmdbQuery | null; ready: boolean }) =>
      useTmdbDetails("movie", props.query, props.ready),
    {
      initialProps: { query, ready },
    },
  );
}

describe("useTmdbDetails", () => {
  it("answers null without a query or without the service, and asks nothing", async () => {
    expect(render(null, true).result.current).toBeNull();
    useCredential(env.server, "none");
    expect(render({ id: 1007, title: "x" }, true).result.current).toBeNull();
    await realWait(50);
    expect(api()).toEqual([]);
  });

  it("starts at once with an id and answers the details", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const hook = render({ id: 1007, title: "x" }, false);
    expect(hook.result.current).toBeUndefined();
    await untilAsked(1);
    for (let n = 0; n < 400 && hook.result.current === undefined; n++) await act(() => realWait(5));
    expect(hook.result.current?.title).toBeTruthy();
  });

  it("without an id waits 1200 ms, unless the ready flag comes first", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const hook = render({ title: "Nothing Here A" }, false);
    await realWait(100);
    await act(() => vi.advanceTimersByTimeAsync(1199));
    await realWait(100);
    expect(api()).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    await untilAsked(1);

    hook.rerender({ query: { title: "Nothing Here B" }, ready: false });
    await act(() => vi.advanceTimersByTimeAsync(600));
    hook.rerender({ query: { title: "Nothing Here B" }, ready: true });
    await untilAsked(2);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    await realWait(50);
    expect(api()).toHaveLength(2);
  });

  it("drops the answer of another key at once", async () => {
    const hook = render({ id: 1007, title: "x" }, true);
    for (let n = 0; n < 400 && !hook.result.current; n++) await act(() => realWait(5));
    expect(hook.result.current).toBeTruthy();
    act(() => appStore.getState().setLocale("de"));
    expect(hook.result.current).toBeUndefined();
  });
});
