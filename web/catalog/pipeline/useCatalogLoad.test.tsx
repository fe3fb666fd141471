// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startProvider, type Provider } from "../../../tools/provider/index.js";
import { appStore } from "../state/store";
import { useCatalogLoad } from "./useCatalogLoad";
import { WAIT, SUB_B, downloads, openPage, subscriptionFor, type Page } from "./testing/harness";

let provider: Provider;
let page: Page;
beforeAll(async () => {
  provider = await startProvider({ live: 20, movies: 30, series: 5, seed: 6 });
});
afterAll(() => provider.close());
beforeEach(() => {
  page = openPage([subscriptionFor(provider), subscriptionFor(provider, SUB_B)]);
});
afterEach(() => {
  cleanup();
  page.close();
});

describe("useCatalogLoad", () => {
  it("loads on mount and for each new subscription; reload forces a download", async () => {
    const start = downloads(provider, "movies");
    const { result } = renderHook(() => useCatalogLoad("movies"));
    await act(async () => {
      await vi.waitFor(() => expect(result.current.loadedAt).toBeDefined(), WAIT);
    });
    expect(result.current).toMatchObject({ loading: false, error: undefined });
    expect(downloads(provider, "movies") - start).toBe(1);

    act(() => appStore.getState().setActiveProfile(SUB_B));
    await act(async () => {
      await vi.waitFor(() => expect(result.current.loadedAt).toBeDefined(), WAIT);
    });
    expect(downloads(provider, "movies") - start).toBe(2);

    await act(() => result.current.reload());
    expect(downloads(provider, "movies") - start).toBe(3);
  });
});
