// An incoming record turned into a patch of the central state. Everything is checked: a
// record that does not fit is ignored, one naming an account or viewer not here yet waits.
import { parseCategoryPrefs, parseHouseholdAccount } from "../householdRecords";
import { isFiniteNumber, isPlainObject } from "../../foundation/persistence/fields";
import {
  parseIdList,
  parseSeriesTracks,
  parseSubtitleLanguage,
  parseTrackLanguage,
} from "../../catalog/records/parseViewerData";
import {
  mergeRememberedVersions,
  rememberedVersionsFromSync,
} from "../../catalog/rememberedVersions";
import { isCatalogSort } from "../../catalog/sorting";
import { mergeKeptReplays } from "../../catalog/records/keptReplays";
import { parseKeptReplay } from "../../catalog/records/parseKeptReplays";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { parseSimultaneous } from "../../catalog/simultaneousLimit";
import { accountKey } from "../../catalog/accountKey";
import { legacyAvatarNames, normalizeAvatarName } from "../avatars";
import { keptLiveViewers, parseViewer } from "../normalizeViewers";
import { mergeSeriesSeen } from "../../catalog/records/seriesSeen";
import { parseSeriesSeenEntry } from "../../catalog/records/seriesSeenEntry";
import {
  emptyViewerData,
  pickViewerData,
  viewerDataKeys,
  type ViewerData,
} from "../../catalog/records/viewerData";
import { isViewerId, mainViewerId } from "../viewers";
import type { Viewer } from "../types";
import {
  isHistoryField,
  listRecordFields,
  maxSyncedHistory,
  splitViewerRecordKey,
  viewerDataOf,
  viewerDataPatch,
  type SyncState,
} from "./recordKeys";

export const IGNORED = "ignored";
/** The record names an account or viewer this device does not hold yet. */
export const NOT_YET = "not yet";

type RecordOutcome = Partial<SyncState> | typeof IGNORED | typeof NOT_YET;

const LANGUAGE_CODE = /^(x-)?[a-z0-9]{2,3}$/;
const MAX_LANGUAGES = 30;
const TITLE_MAX = 200;
const DEVICE_MAX = 60;
const PIN_HASH = /^(?:[0-9a-f]{64})?$/;

const has = <T>(map: Readonly<Record<string, T>>, key: string) => Object.hasOwn(map, key);

/**
 * Maps a caller made for patches not yet in the central state. One of them is written in
 * place, so records of a large pull cost one copy of the map, not one each.
 */
export type PatchDrafts = WeakSet<object>;

function draftOf<T extends object>(map: T, drafts: PatchDrafts | undefined): T {
  if (drafts?.has(map)) return map;
  const copy = { ...map };
  drafts?.add(copy);
  return copy;
}

/** The local subscription ids of an account. */
function subscriptionsOf(state: SyncState, account: string): string[] {
  return state.profiles.filter((p) => accountKey(p) === account).map((p) => p.id);
}

function viewerOf(state: SyncState, id: string): Viewer | undefined {
  return state.viewers.find((viewer) => viewer.id === id);
}

function applyViewer(state: SyncState, id: string, value: unknown): RecordOutcome {
  const incoming = parseViewer(id, value);
  if (!incoming) return IGNORED;
  const local = viewerOf(state, id);
  const viewer: Viewer = { ...incoming };
  delete viewer.avatar;
  delete viewer.avatarAt;
  if (local?.avatar !== undefined) viewer.avatar = local.avatar;
  if (local?.avatarAt !== undefined) viewer.avatarAt = local.avatarAt;
  if (id === mainViewerId) delete viewer.deleted;
  const merged = local
    ? state.viewers.map((v) => (v.id === id ? viewer : v))
    : [...state.viewers, viewer];
  if (!viewer.deleted) return withinViewerLimit(state, merged);
  const viewers = merged;
  const viewerData = { ...state.viewerData };
  delete viewerData[id];
  if (state.activeViewerId !== id) return { viewers, viewerData };
  const main = has(viewerData, mainViewerId) ? viewerData[mainViewerId] : emptyViewerData();
  delete viewerData[mainViewerId];
  const fields = {} as Record<keyof ViewerData, unknown>;
  for (const key of viewerDataKeys) fields[key] = main[key];
  return { viewers, viewerData, activeViewerId: mainViewerId, ...(fields as ViewerData) };
}

/**
 * More than five live viewers (another device added one while this one did): the oldest leaves
 * the list here as on every other device. Its data stays under its id; an active one hands over
 * to "main" with its data put there.
 */
function withinViewerLimit(state: SyncState, merged: Viewer[]): Partial<SyncState> {
  const kept = keptLiveViewers(merged);
  const viewers = merged.filter((v) => v.deleted || kept.has(v.id));
  if (viewers.length === merged.length || kept.has(state.activeViewerId)) return { viewers };
  const viewerData = { ...state.viewerData, [state.activeViewerId]: pickViewerData(state) };
  const main = has(viewerData, mainViewerId) ? viewerData[mainViewerId] : emptyViewerData();
  delete viewerData[mainViewerId];
  return { viewers, viewerData, activeViewerId: mainViewerId, ...main };
}

function applyAvatar(state: SyncState, id: string, value: unknown): RecordOutcome {
  if (!isViewerId(id) || !isPlainObject(value) || !isFiniteNumber(value.at)) return IGNORED;
  const legacy = typeof value.avatar === "string" && legacyAvatarNames.includes(value.avatar);
  const name = legacy ? undefined : normalizeAvatarName(value.avatar);
  if (!legacy && !name) return IGNORED;
  const local = viewerOf(state, id);
  if (!local) return legacy ? IGNORED : NOT_YET;
  if (local.deleted) return IGNORED;
  const explicit =
    local.avatar !== undefined && local.avatarAt !== undefined && local.avatarAt <= local.at;
  if (explicit && (legacy || value.at > local.at)) return {};
  if (legacy) return IGNORED;
  const viewer: Viewer = { ...local, avatar: name, avatarAt: value.at };
  return { viewers: state.viewers.map((v) => (v.id === id ? viewer : v)) };
}

function applyLanguages(state: SyncState, value: unknown): RecordOutcome {
  if (!isPlainObject(value) || !isFiniteNumber(value.at)) return IGNORED;
  const { languages } = value;
  if (languages !== null && !Array.isArray(languages)) return IGNORED;
  const kept = languages
    ?.filter((code): code is string => typeof code === "string" && LANGUAGE_CODE.test(code))
    .slice(0, MAX_LANGUAGES);
  return {
    contentLanguages: kept ?? null,
    unlabelledCategories: value.unlabelled !== false,
    settingsAt: { ...state.settingsAt, languages: value.at },
  };
}

/** Household records without a viewer. */
function applyHousehold(state: SyncState, key: string, value: unknown): RecordOutcome | undefined {
  if (key.startsWith("n|")) {
    const simultaneous = parseSimultaneous(value);
    if (!simultaneous) return IGNORED;
    const account = key.slice(2);
    if (!state.profiles.some((p) => accountKey(p) === account)) return NOT_YET;
    return {
      profiles: state.profiles.map((p) =>
        accountKey(p) === account ? { ...p, simultaneous: { ...simultaneous } } : p,
      ),
    };
  }
  if (key.startsWith("c|")) {
    const prefs = parseCategoryPrefs(value);
    if (!prefs) return IGNORED;
    return { categoryPrefs: { ...state.categoryPrefs, [key.slice(2)]: prefs } };
  }
  if (key.startsWith("v|")) return applyViewer(state, key.slice(2), value);
  if (key.startsWith("i|")) return applyAvatar(state, key.slice(2), value);
  switch (key) {
    case "p|pin": {
      if (!isPlainObject(value) || typeof value.hash !== "string") return IGNORED;
      if (!PIN_HASH.test(value.hash) || !isFiniteNumber(value.at)) return IGNORED;
      return { parentalPin: { hash: value.hash, at: value.at } };
    }
    case "s|languages":
      return applyLanguages(state, value);
    case "s|active": {
      const account = parseHouseholdAccount(value);
      return account && account.device !== "" ? { householdAccount: account } : IGNORED;
    }
    case "s|sort": {
      if (!isPlainObject(value) || !isFiniteNumber(value.at)) return IGNORED;
      if (!isCatalogSort(value.movies) || !isCatalogSort(value.series)) return IGNORED;
      return {
        catalogSort: { ...state.catalogSort, movies: value.movies, series: value.series },
        settingsAt: { ...state.settingsAt, sort: value.at },
      };
    }
  }
  return undefined;
}

/** "<account>|<kind>|<id>", all three present. */
function accountKindId(rest: string): [string, string] | null {
  const parts = rest.split("|");
  if (parts.length < 3) return null;
  const [account, kind, ...id] = parts;
  const tail = id.join("|");
  if (!account || !kind || !tail) return null;
  return [account, `${kind}:${tail}`];
}

function applyWatched(
  state: SyncState,
  data: ViewerData,
  rest: string,
  value: unknown,
  drafts: PatchDrafts | undefined,
) {
  const parts = accountKindId(rest);
  if (!parts || !isPlainObject(value) || !isFiniteNumber(value.at)) return IGNORED;
  const subs = subscriptionsOf(state, parts[0]);
  if (subs.length === 0) return NOT_YET;
  const watched = draftOf(data.watched, drafts);
  for (const sub of subs) watched[`${sub}:${parts[1]}`] = value.at;
  return { watched };
}

function applyDetails(
  state: SyncState,
  data: ViewerData,
  rest: string,
  value: unknown,
  drafts: PatchDrafts | undefined,
) {
  const parts = accountKindId(rest);
  if (!parts) return IGNORED;
  const subs = subscriptionsOf(state, parts[0]);
  if (subs.length === 0) return NOT_YET;
  if (!isPlainObject(value)) return IGNORED;
  const details: Partial<ResumePosition> = {};
  if (Number.isSafeInteger(value.season) && Number.isSafeInteger(value.episode)) {
    details.season = value.season as number;
    details.episode = value.episode as number;
  }
  if (typeof value.title === "string" && value.title !== "") {
    details.title = value.title.slice(0, TITLE_MAX);
  }
  if (Object.keys(details).length === 0) return IGNORED;
  let resumePositions: Record<string, ResumePosition> | undefined;
  for (const sub of subs) {
    const localKey = `${sub}:${parts[1]}`;
    if (!has(data.resumePositions, localKey)) continue;
    const entry = data.resumePositions[localKey];
    const merged = { ...entry, ...details };
    if (JSON.stringify(merged) === JSON.stringify(entry)) continue;
    resumePositions ??= draftOf(data.resumePositions, drafts);
    resumePositions[localKey] = merged;
  }
  return resumePositions ? { resumePositions } : IGNORED;
}

function applyResume(
  state: SyncState,
  data: ViewerData,
  rest: string,
  value: unknown,
  drafts: PatchDrafts | undefined,
) {
  const parts = accountKindId(rest);
  if (!parts) return IGNORED;
  const subs = subscriptionsOf(state, parts[0]);
  if (subs.length === 0) return NOT_YET;
  const keys = subs.map((sub) => `${sub}:${parts[1]}`);
  const resumePositions = draftOf(data.resumePositions, drafts);
  if (value === null) {
    for (const key of keys) delete resumePositions[key];
    return { resumePositions };
  }
  if (!isPlainObject(value)) return IGNORED;
  const locals = keys
    .filter((key) => has(data.resumePositions, key))
    .map((key) => data.resumePositions[key]);
  const replay = parts[1].startsWith("replay:");
  const lacks = (local: ResumePosition) =>
    replay
      ? !!local.title && !(typeof value.title === "string" && value.title !== "")
      : local.season !== undefined && !Number.isSafeInteger(value.season);
  const incomingAt = value.at;
  // At least one local entry: with none, the incoming one is simply new here.
  if (
    locals.length > 0 &&
    locals.every((local) => lacks(local) && isFiniteNumber(incomingAt) && local.at >= incomingAt)
  ) {
    return IGNORED;
  }
  for (const key of keys) {
    const { time, duration, at } = value;
    if (!isFiniteNumber(time) || !isFiniteNumber(duration) || !isFiniteNumber(at)) {
      delete resumePositions[key];
      continue;
    }
    const local = has(data.resumePositions, key) ? data.resumePositions[key] : undefined;
    const entry: ResumePosition = { time, duration, at };
    if (typeof value.device === "string") entry.device = value.device.slice(0, DEVICE_MAX);
    const series = Number.isSafeInteger(value.series) ? (value.series as number) : local?.series;
    if (series !== undefined) entry.series = series;
    if (Number.isSafeInteger(value.season) && Number.isSafeInteger(value.episode)) {
      entry.season = value.season as number;
      entry.episode = value.episode as number;
    } else if (local?.season !== undefined && local.episode !== undefined) {
      entry.season = local.season;
      entry.episode = local.episode;
    }
    const title =
      typeof value.title === "string" && value.title !== ""
        ? value.title.slice(0, TITLE_MAX)
        : local?.title;
    if (title) entry.title = title;
    resumePositions[key] = entry;
  }
  return { resumePositions };
}

/** "<account>|<series id>", the id all digits. */
function accountSeries(rest: string): [string, string] | null {
  const bar = rest.lastIndexOf("|");
  const seriesId = rest.slice(bar + 1);
  return bar > 0 && /^[0-9]+$/.test(seriesId) ? [rest.slice(0, bar), seriesId] : null;
}

/** "<account>" and nothing after it. */
const isAccountOnly = (rest: string) => rest !== "" && !rest.includes("|");

function applySeriesSeen(state: SyncState, data: ViewerData, rest: string, value: unknown) {
  const parts = accountSeries(rest);
  if (!parts) return IGNORED;
  const [account, seriesId] = parts;
  const entry = parseSeriesSeenEntry(value);
  if (!entry) return IGNORED;
  const subs = subscriptionsOf(state, account);
  if (subs.length === 0) return NOT_YET;
  let seriesSeen = data.seriesSeen;
  for (const sub of subs)
    seriesSeen = mergeSeriesSeen(seriesSeen, { [`${sub}:${seriesId}`]: entry });
  return seriesSeen === data.seriesSeen ? IGNORED : { seriesSeen };
}

function applyKept(state: SyncState, data: ViewerData, account: string, value: unknown) {
  if (!isAccountOnly(account) || !isPlainObject(value) || !isPlainObject(value.list)) {
    return IGNORED;
  }
  const subs = subscriptionsOf(state, account);
  if (subs.length === 0) return NOT_YET;
  const list = value.list;
  let replayKept = data.replayKept;
  for (const sub of subs) {
    const incoming: Record<string, ReturnType<typeof parseKeptReplay> & object> = {};
    for (const rest of Object.keys(list)) {
      const entry = parseKeptReplay(list[rest]);
      if (entry) incoming[`${sub}:${rest}`] = entry;
    }
    replayKept = mergeKeptReplays(replayKept, incoming);
  }
  return replayKept === data.replayKept ? IGNORED : { replayKept };
}

const viewerBaseShapes: Readonly<Record<string, (rest: string) => boolean>> = {
  "e|": (rest) => accountSeries(rest) !== null,
  "k|": isAccountOnly,
  "w|": (rest) => accountKindId(rest) !== null,
  "m|": (rest) => accountKindId(rest) !== null,
  "r|": (rest) => accountKindId(rest) !== null,
};

/** A per-viewer key this device can read; any other never applies, so it never waits. */
function isReadableViewerBase(base: string): boolean {
  if (Object.hasOwn(listRecordFields, base)) return true;
  if (base === "t|tracks" || base === "f|versions" || base === "f|series") return true;
  const prefix = base.slice(0, 2);
  return Object.hasOwn(viewerBaseShapes, prefix) && viewerBaseShapes[prefix](base.slice(2));
}

function applyViewerRecord(
  state: SyncState,
  data: ViewerData,
  base: string,
  value: unknown,
  drafts: PatchDrafts | undefined,
) {
  if (Object.hasOwn(listRecordFields, base)) {
    const field = listRecordFields[base as keyof typeof listRecordFields];
    // A list that cannot be read leaves the local one as it was; bad ids alone are dropped.
    if (!isPlainObject(value) || !Array.isArray(value.ids)) return IGNORED;
    const ids = parseIdList(value.ids, isHistoryField(field) ? maxSyncedHistory : Infinity);
    return { [field]: ids } as Partial<ViewerData>;
  }
  if (base === "t|tracks") {
    if (!isPlainObject(value) || !isFiniteNumber(value.at)) return IGNORED;
    return {
      audioLanguage: parseTrackLanguage(value.audio),
      subtitleLanguage: parseSubtitleLanguage(value.subtitles),
      seriesTracks: parseSeriesTracks(value.series),
      tracksAt: value.at,
    };
  }
  if (base === "f|versions" || base === "f|series") {
    const field = base === "f|versions" ? "movieVersions" : "seriesVersions";
    const incoming = rememberedVersionsFromSync(value, base === "f|versions" ? "films" : "series");
    if (!incoming) return IGNORED;
    return { [field]: mergeRememberedVersions(data[field], incoming) } as Partial<ViewerData>;
  }
  const rest = base.slice(2);
  switch (base.slice(0, 2)) {
    case "e|":
      return applySeriesSeen(state, data, rest, value);
    case "k|":
      return applyKept(state, data, rest, value);
    case "w|":
      return applyWatched(state, data, rest, value, drafts);
    case "m|":
      return applyDetails(state, data, rest, value, drafts);
    case "r|":
      return applyResume(state, data, rest, value, drafts);
  }
  return IGNORED;
}

/**
 * The patch an incoming record makes, or why it makes none. "a|" and "d|" are the engine's.
 * With `drafts`, maps found there are written in place (see `PatchDrafts`).
 */
export function syncRecordToPatch(
  state: SyncState,
  key: string,
  value: unknown,
  drafts?: PatchDrafts,
): RecordOutcome {
  const household = applyHousehold(state, key, value);
  if (household !== undefined) return household;
  const { viewer: viewerId, base } = splitViewerRecordKey(key);
  if (viewerId === null) return IGNORED;
  const viewer = viewerOf(state, viewerId);
  if (viewer?.deleted) return IGNORED;
  if (!viewer && viewerId !== mainViewerId) {
    return isReadableViewerBase(base) ? NOT_YET : IGNORED;
  }
  const data = viewerDataOf(state, viewerId) ?? emptyViewerData();
  const outcome = applyViewerRecord(state, data, base, value, drafts);
  if (outcome === IGNORED || outcome === NOT_YET) return outcome;
  return viewerDataPatch(state, viewerId, outcome as Partial<ViewerData>);
}
