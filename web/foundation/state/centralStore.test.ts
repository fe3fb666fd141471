import { describe, expect, it, vi } from "vitest";
import { create } from "zustand";

interface Counter {
  n: number;
  bump(): void;
}

const counterStore = () =>
  create<Counter>()((set) => ({ n: 0, bump: () => set((s) => ({ n: s.n + 1 })) }));

// A holder of its own, not the one the test setup bound.
async function freshHolder() {
  vi.resetModules();
  return import("./centralStore");
}

describe("a view of the central store", () => {
  it("refuses a read before the store is bound, but keeps a subscription made meanwhile", async () => {
    const { provideCentralStore, storeView } = await freshHolder();
    const view = storeView<Counter>();
    expect(() => view.getState()).toThrow(/before the top has assembled it/);
    expect(() => view.setState({ n: 1 })).toThrow(/before the top has assembled it/);
    const seen: number[] = [];
    const early = view.subscribe((s) => seen.push(s.n));
    const dropped = view.subscribe(() => seen.push(-1));
    dropped();

    provideCentralStore(counterStore());
    view.getState().bump();
    expect(seen).toEqual([1]);
    early();
    view.getState().bump();
    expect(seen).toEqual([1]);
  });

  it("passes every call to the bound store", async () => {
    const { provideCentralStore, storeView } = await freshHolder();
    const view = storeView<Counter>();
    const store = counterStore();
    provideCentralStore(store);
    const seen: [number, number][] = [];
    const unsubscribe = view.subscribe((s, previous) => seen.push([s.n, previous.n]));
    view.setState({ n: 5 });
    view.setState((s) => ({ n: s.n + 1 }));
    expect(store.getState().n).toBe(6);
    expect(view.getState()).toBe(store.getState());
    expect(view.getInitialState().n).toBe(0);
    view.setState(view.getInitialState(), true);
    expect(seen).toEqual([
      [5, 0],
      [6, 5],
      [0, 6],
    ]);
    unsubscribe();
  });
});
