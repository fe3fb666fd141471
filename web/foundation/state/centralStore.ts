// The central store is assembled once at the top and handed down here when the page starts;
// each layer reads it through a view typed by the slices of its own layer and those below, so
// no import has to run up to where the store is put together.
import type { StoreApi, UseBoundStore } from "zustand";

type AnyState = Record<string, unknown>;
type BoundStore = UseBoundStore<StoreApi<AnyState>>;
type Listener = (state: AnyState, previous: AnyState) => void;

let bound: BoundStore | null = null;
/** Subscriptions made while modules load, before the top has bound the store. */
const early = new Set<{ listener: Listener; unsubscribe?: () => void }>();

/** Binds the assembled store; the views delegate to it from then on. */
export function provideCentralStore<S extends object>(store: UseBoundStore<StoreApi<S>>): void {
  bound = store as unknown as BoundStore;
  for (const entry of early) entry.unsubscribe = bound.subscribe(entry.listener);
  early.clear();
}

function central(): BoundStore {
  if (!bound) throw new Error("The central store is read before the top has assembled it");
  return bound;
}

/** The store as one layer sees it: the hook with a selector and the store's own calls. */
export interface StoreView<S> {
  <U>(selector: (state: S) => U): U;
  getState(): S;
  getInitialState(): S;
  setState: StoreApi<S>["setState"];
  subscribe: StoreApi<S>["subscribe"];
}

export function storeView<S>(): StoreView<S> {
  const use = <U>(selector: (state: S) => U): U =>
    central()(selector as unknown as (state: AnyState) => U);
  const setState = ((partial: unknown, replace?: boolean) =>
    (central().setState as (partial: unknown, replace?: boolean) => void)(
      partial,
      replace,
    )) as StoreApi<S>["setState"];
  const subscribe = (listener: (state: S, previous: S) => void): (() => void) => {
    const asAny = listener as unknown as Listener;
    if (bound) return bound.subscribe(asAny);
    // Modules that watch the store from their first line load before the top binds it.
    const entry: { listener: Listener; unsubscribe?: () => void } = { listener: asAny };
    early.add(entry);
    return () => {
      early.delete(entry);
      entry.unsubscribe?.();
    };
  };
  return Object.assign(use, {
    getState: () => central().getState() as unknown as S,
    getInitialState: () => central().getInitialState() as unknown as S,
    setState,
    subscribe,
  });
}

/** A state's fields without its actions. */
export type Fields<T> = {
  [K in keyof T as T[K] extends (...args: never[]) => unknown ? never : K]: T[K];
};
