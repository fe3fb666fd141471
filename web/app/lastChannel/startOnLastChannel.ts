// Opens the live channel watched last, once per run, when the setting asks for it.
// The live list of a subscription loads in the background, so the start waits for it,
// briefly, and gives up as soon as the user does anything or something else takes the screen.
import { setSelectedCategoryId, setView } from "../state/actions";
import { appStore, type AppData } from "../state/store";
import type { LiveStream } from "../../catalog/types";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { languageHiddenCategoryIds } from "../../catalog/categoryLanguages";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { isKidsViewer } from "../../household/activeViewer";
import {
  categoryPrefsKey,
  emptyCategoryPrefs,
  hiddenCategoryIds,
} from "../../household/categoryPrefs";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import { startLiveChannel } from "../../player/startLiveChannel";
import { updateStore } from "../../update/updateStore";

export const LAST_CHANNEL_WAIT_MS = 30_000;

type CandidateState = Pick<
  AppData,
  | "startScreen"
  | "source"
  | "profiles"
  | "activeProfileId"
  | "accountInfo"
  | "history"
  | "liveStreams"
  | "liveCategories"
  | "categoryPrefs"
  | "parentalPin"
  | "viewers"
  | "activeViewerId"
>;

let started = false;

const categoryText = (stream: LiveStream) =>
  stream.category_id == null ? "" : String(stream.category_id);

export function hiddenLiveCategoryIds(
  state: CandidateState = appStore.getState(),
  unlocked: boolean = parentalUnlockStore.getState().unlocked,
): Set<string> {
  const key = categoryPrefsKey("live", state);
  const prefs = Object.hasOwn(state.categoryPrefs, key)
    ? state.categoryPrefs[key]
    : emptyCategoryPrefs;
  const codeSet = !!state.parentalPin && state.parentalPin.hash !== "";
  return hiddenCategoryIds(state.liveCategories, prefs, codeSet, unlocked, isKidsViewer(state));
}

function liveListSettled(): boolean {
  const s = appStore.getState();
  if (s.source !== "xtream" || s.liveStreams.length > 0) return true;
  const live = catalogLoadStore.getState().live;
  return live.error !== undefined || live.loadedAt !== undefined;
}

export function waitForLiveList(ms: number): Promise<boolean> {
  if (liveListSettled()) return Promise.resolve(true);
  return new Promise((resolve) => {
    const finish = (settled: boolean) => {
      clearTimeout(timer);
      offApp();
      offLoads();
      resolve(settled);
    };
    const check = () => {
      if (liveListSettled()) finish(true);
    };
    const timer = setTimeout(() => finish(false), ms);
    const offApp = appStore.subscribe(check);
    const offLoads = catalogLoadStore.subscribe(check);
  });
}

function accountExpired(info: CandidateState["accountInfo"], now: number): boolean {
  if (!info) return false;
  const exp = Number(info.exp_date);
  if (exp > 0 && exp * 1000 < now) return true;
  return typeof info.status === "string" && /expired|banned|disabled/i.test(info.status);
}

export function lastChannelCandidate(
  state: CandidateState = appStore.getState(),
): LiveStream | null {
  if (state.startScreen !== "lastChannel") return null;
  if (state.source !== "m3u" && !activeXtreamSubscription(state)) return null;
  if (state.source === "xtream" && catalogLoadStore.getState().live.error !== undefined)
    return null;
  if (typeof navigator !== "undefined" && navigator.onLine === false) return null;
  if (accountExpired(state.accountInfo, Date.now())) return null;
  if (state.history.length === 0) return null;
  const id = state.history[0];
  const channel = state.liveStreams.find((stream) => stream.stream_id === id);
  if (!channel) return null;
  // Taken with the lock closed: a locked channel never starts by itself.
  if (hiddenLiveCategoryIds(state, false).has(categoryText(channel))) return null;
  return channel;
}

export function openLastChannel(channel: LiveStream): boolean {
  setView("live");
  const s = appStore.getState();
  const category = categoryText(channel);
  const languageHidden = languageHiddenCategoryIds(
    s.liveCategories,
    s.contentLanguages,
    s.unlabelledCategories,
    allLanguagesStore.getState().all,
  );
  const known = s.liveCategories.some((c) => String(c.category_id) === category);
  setSelectedCategoryId(known && !languageHidden.has(category) ? category : "history");
  const after = appStore.getState();
  const hidden = hiddenLiveCategoryIds(after);
  const list =
    hidden.size === 0
      ? after.filteredStreams
      : after.filteredStreams.filter((stream) => !hidden.has(categoryText(stream)));
  return startLiveChannel(channel, { list: list.length > 0 ? list : [channel] });
}

function somethingElseTookTheScreen(): boolean {
  const s = appStore.getState();
  if (s.view !== "home" || s.player.url) return true;
  if (document.visibilityState === "hidden") return true;
  if (document.querySelector("dialog[open]")) return true;
  return updateStore.getState().progress !== null;
}

export async function startOnLastChannel(): Promise<boolean> {
  if (started) return false;
  started = true;
  if (appStore.getState().startScreen !== "lastChannel") return false;
  let interrupted = false;
  const interrupt = () => {
    interrupted = true;
  };
  window.addEventListener("keydown", interrupt, true);
  window.addEventListener("pointerdown", interrupt, true);
  let settled: boolean;
  try {
    settled = await waitForLiveList(LAST_CHANNEL_WAIT_MS);
  } finally {
    window.removeEventListener("keydown", interrupt, true);
    window.removeEventListener("pointerdown", interrupt, true);
  }
  if (!settled || interrupted || somethingElseTookTheScreen()) return false;
  const channel = lastChannelCandidate();
  return channel ? openLastChannel(channel) : false;
}

/** Test hook: allow another run. */
export function resetStartOnLastChannel(): void {
  started = false;
}
