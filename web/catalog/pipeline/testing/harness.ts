// A page for pipeline tests: the loopback provider, a fake program (its store files in
// memory) and a fresh central state with one active subscription.
import { installFakeShell, type FakeShell } from "../../../foundation/native/testing/fakeShell";
import { appStore } from "../../state/store";
import { resetAppStore } from "../../../foundation/state/testing/resetStore";
import type { Provider } from "../../../../tools/provider/index.js";
import { catalogFileName, type CatalogKind } from "../../cache/catalogFiles";
import type { Movie, Subscription } from "../../types";
import { catalogLoadStore, type CatalogLoadState } from "../catalogLoadStore";
import { setCatalogClientOptions } from "../clientOptions";
import { resetCatalogLoads } from "../pipelineState";
import { watchCatalogSources } from "../watchCatalogSources";

const realFetch = globalThis.fetch;

/** Loaded machines are slow: waits give up late, catching hangs rather than slowness. */
export const WAIT = { timeout: 15_000 };

export const SUB_A = "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f";
export const SUB_B = "0d9e8f7a-6b5c-4d3e-8f2a-1b0c9d8e7f6a";

export function subscriptionFor(provider: Provider, id = SUB_A, extra: Partial<Subscription> = {}) {
  return {
    id,
    name: `Provider ${id.slice(0, 4)}`,
    baseUrl: provider.url,
    username: provider.username,
    password: provider.password,
    createdAt: 1,
    ...extra,
  } satisfies Subscription;
}

export interface Page {
  shell: FakeShell;
  close(): void;
}

/** A fresh page: nothing loaded, nothing known, the subscriptions given, the first active. */
export function openPage(subscriptions: Subscription[], { inside = true } = {}): Page {
  const shell = installFakeShell({ inside });
  resetAppStore();
  resetCatalogLoads();
  setCatalogClientOptions({ fetch: realFetch, limits: { short: 5000, long: 10000 } });
  const stop = watchCatalogSources();
  appStore.getState().setProfiles(subscriptions);
  if (subscriptions.length > 0) appStore.getState().setActiveProfile(subscriptions[0].id);
  return {
    shell,
    close() {
      stop();
      resetCatalogLoads();
      shell.uninstall();
    },
  };
}

/** Restarts the page on the same store files. */
export function reopenPage(page: Page, subscriptions: Subscription[]): Page {
  const files = new Map(page.shell.store.saved);
  page.close();
  const next = openPage(subscriptions);
  for (const [name, content] of files) next.shell.store.saved.set(name, content);
  return next;
}

export const loadState = (kind: CatalogKind): CatalogLoadState => catalogLoadStore.getState()[kind];

const ACTIONS: Record<CatalogKind, string> = {
  live: "get_live_streams",
  movies: "get_vod_streams",
  series: "get_series",
};

/** How many list downloads of the kind the provider has seen. */
export const downloads = (provider: Provider, kind: CatalogKind) =>
  provider.requests.filter((r) => new RegExp(`[?&]action=${ACTIONS[kind]}(&|$)`).test(r.url))
    .length;

export const savedFile = (page: Page, id: string, kind: CatalogKind) =>
  page.shell.store.saved.get(catalogFileName(id, kind)) as
    | {
        catalog?: { savedAt: number; data: string };
        groups?: { savedAt: number; data: string };
        checked?: { savedAt: number };
      }
    | undefined;

export const listLength = (kind: CatalogKind) => {
  const s = appStore.getState();
  return (kind === "live" ? s.liveStreams : kind === "movies" ? s.movies : s.series).length;
};

/** The list of the kind in the central state. */
export const shownList = <K extends "movies" | "series">(kind: K) => appStore.getState()[kind];

/** Puts a list of films in the state, as a newer load would. */
export const showFilms = (films: Movie[]) => appStore.getState().setMovies(films);
