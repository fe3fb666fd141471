// The household's share of the central state as small records under text keys. Field orders
// are fixed: a record rebuilt from a state just patched by it must give the same JSON text.
import { latestRememberedAt, rememberedVersionsToSync } from "../../catalog/rememberedVersions";
import { keptReplaySyncForm } from "../../catalog/records/keptReplays";
import { parseSimultaneous } from "../../catalog/simultaneousLimit";
import { accountAddress, accountKey } from "../../catalog/accountKey";
import { parseSeriesSeenEntry } from "../../catalog/records/seriesSeenEntry";
import type { ViewerData } from "../../catalog/records/viewerData";
import {
  listRecordFields,
  viewerDataOf,
  viewerRecordKey,
  type SyncRecords,
  type SyncState,
  valueDigest,
} from "./recordKeys";

/** Records written between two points where a build may pause. */
const RECORDS_PER_STEP = 128;

/** Writes unless the map already holds the key with a stamp at least as new. */
function putNewer(
  records: SyncRecords,
  key: string,
  t: number,
  value: unknown,
  h?: string,
): boolean {
  const held = records.get(key);
  if (held && (held.t ?? 0) >= t) return false;
  records.set(key, h === undefined ? { t, value } : { t, value, h });
  return true;
}

interface WatchedRecord {
  key: string;
  at: number;
  value: { at: number };
  h: string;
}

/**
 * A viewer's watched marks as records, kept per marks map: they are most of the household's
 * records and change least, and every pass builds and digests them again.
 */
const watchedRecords = new WeakMap<
  Readonly<Record<string, number>>,
  { viewerId: string; accounts: string; records: WatchedRecord[] }
>();

function* watchedRecordsOf(
  watched: Readonly<Record<string, number>>,
  viewerId: string,
  accounts: ReadonlyMap<string, string>,
): Generator<void, WatchedRecord[]> {
  const accountsText = JSON.stringify([...accounts]);
  const held = watchedRecords.get(watched);
  if (held && held.viewerId === viewerId && held.accounts === accountsText) return held.records;
  const records: WatchedRecord[] = [];
  let count = 0;
  for (const [localKey, at] of Object.entries(watched)) {
    if (++count % RECORDS_PER_STEP === 0) yield;
    const found = translate(localKey, accounts);
    const rest = found && kindAndId(found[1]);
    if (!found || !rest) continue;
    const value = { at };
    const key = viewerRecordKey(viewerId, `w|${found[0]}|${rest}`);
    records.push({ key, at, value, h: valueDigest(value) });
  }
  watchedRecords.set(watched, { viewerId, accounts: accountsText, records });
  return records;
}

/** "<subscription id>:<rest>" -> [account key, rest]; null when the subscription is not here. */
function translate(key: string, accounts: ReadonlyMap<string, string>): [string, string] | null {
  const colon = key.indexOf(":");
  if (colon <= 0) return null;
  const account = accounts.get(key.slice(0, colon));
  return account === undefined ? null : [account, key.slice(colon + 1)];
}

/** "<kind>:<id>" -> "<kind>|<id>", both present. */
function kindAndId(rest: string): string | null {
  const colon = rest.indexOf(":");
  if (colon <= 0 || colon === rest.length - 1) return null;
  return `${rest.slice(0, colon)}|${rest.slice(colon + 1)}`;
}

/** The per-viewer records of one viewer's data, pausing now and then. */
function* addViewerRecords(
  records: SyncRecords,
  data: ViewerData,
  viewerId: string,
  accounts: ReadonlyMap<string, string>,
  deviceName: string,
): Generator<void> {
  const key = (base: string) => viewerRecordKey(viewerId, base);
  let count = 0;

  for (const [localKey, entry] of Object.entries(data.resumePositions)) {
    if (++count % RECORDS_PER_STEP === 0) yield;
    const found = translate(localKey, accounts);
    const rest = found && kindAndId(found[1]);
    if (!found || !rest) continue;
    const position: Record<string, unknown> = {
      time: Math.round(entry.time),
      duration: Math.round(entry.duration),
      at: entry.at,
      device: entry.device ?? deviceName,
    };
    if (entry.series !== undefined) position.series = entry.series;
    if (!putNewer(records, key(`r|${found[0]}|${rest}`), entry.at, position)) continue;
    if (entry.device !== undefined || (!entry.title && entry.season === undefined)) continue;
    const details: Record<string, unknown> = {};
    if (entry.season !== undefined && entry.episode !== undefined) {
      details.season = entry.season;
      details.episode = entry.episode;
    }
    if (entry.title) details.title = entry.title;
    details.at = entry.at;
    records.set(key(`m|${found[0]}|${rest}`), { t: entry.at, value: details });
  }

  for (const record of yield* watchedRecordsOf(data.watched, viewerId, accounts)) {
    if (++count % RECORDS_PER_STEP === 0) yield;
    putNewer(records, record.key, record.at, record.value, record.h);
  }

  for (const [base, field] of Object.entries(listRecordFields)) {
    records.set(key(base), { value: { ids: data[field] } });
  }

  if (data.tracksAt !== 0) {
    const value = {
      audio: data.audioLanguage,
      subtitles: data.subtitleLanguage,
      series: data.seriesTracks,
      at: data.tracksAt,
    };
    records.set(key("t|tracks"), { t: data.tracksAt, value });
  }
  const movieAt = latestRememberedAt(data.movieVersions);
  if (movieAt !== 0) {
    records.set(key("f|versions"), {
      t: movieAt,
      value: rememberedVersionsToSync(data.movieVersions),
    });
  }
  const seriesAt = latestRememberedAt(data.seriesVersions);
  if (seriesAt !== 0) {
    const value = rememberedVersionsToSync(data.seriesVersions, "series");
    records.set(key("f|series"), { t: seriesAt, value });
  }

  for (const [localKey, stored] of Object.entries(data.seriesSeen)) {
    if (++count % RECORDS_PER_STEP === 0) yield;
    const entry = parseSeriesSeenEntry(stored);
    if (!entry || entry.baseline) continue;
    const found = translate(localKey, accounts);
    if (found) putNewer(records, key(`e|${found[0]}|${found[1]}`), entry.at, entry);
  }

  const kept = new Map<string, { at: number; list: Record<string, unknown> }>();
  for (const [localKey, entry] of Object.entries(data.replayKept)) {
    if (++count % RECORDS_PER_STEP === 0) yield;
    const found = translate(localKey, accounts);
    if (!found) continue;
    let group = kept.get(found[0]);
    if (!group) kept.set(found[0], (group = { at: 0, list: {} }));
    group.at = Math.max(group.at, entry.at);
    group.list[found[1]] = keptReplaySyncForm(entry);
  }
  for (const [account, group] of kept) {
    records.set(key(`k|${account}`), { t: group.at, value: { at: group.at, list: group.list } });
  }
}

/** Every record of the state, in push order. */
export function buildSyncRecords(state: SyncState, deviceName: string): SyncRecords {
  const records: SyncRecords = new Map();
  const steps = syncRecordSteps(state, deviceName, records);
  while (!steps.next().done);
  return records;
}

/** Builds every record of the state into `records`, pausing now and then. */
export function* syncRecordSteps(
  state: SyncState,
  deviceName: string,
  records: SyncRecords,
): Generator<void> {
  for (const viewer of state.viewers) {
    if (viewer.at > 0) {
      const value: Record<string, unknown> = {
        name: viewer.name,
        color: viewer.color,
        kids: viewer.kids,
        at: viewer.at,
      };
      if (viewer.deleted) value.deleted = true;
      records.set(`v|${viewer.id}`, { t: viewer.at, value });
    }
    if (viewer.avatar && viewer.avatarAt !== undefined && !viewer.deleted) {
      const value = { avatar: viewer.avatar, at: viewer.avatarAt };
      records.set(`i|${viewer.id}`, { t: viewer.avatarAt, value });
    }
  }
  for (const [account, at] of Object.entries(state.removedAccounts)) {
    records.set(`a|${account}`, { t: at, value: { removed: true, at } });
  }
  const accounts = new Map<string, string>();
  for (const subscription of state.profiles) {
    const account = accountKey(subscription);
    accounts.set(subscription.id, account);
    const at = subscription.updatedAt ?? subscription.createdAt;
    const { name, password } = subscription;
    const baseUrl = accountAddress(subscription.baseUrl);
    const username = subscription.username.trim();
    records.set(`a|${account}`, { t: at, value: { name, baseUrl, username, password, at } });
    const simultaneous = parseSimultaneous(subscription.simultaneous);
    if (simultaneous) records.set(`n|${account}`, { t: simultaneous.at, value: simultaneous });
  }
  const household = state.householdAccount;
  if (household) {
    const value = {
      account: household.account,
      device: household.device || deviceName,
      at: household.at,
    };
    records.set("s|active", { t: household.at, value });
  }
  if (state.settingsAt.languages !== 0) {
    const at = state.settingsAt.languages;
    const value = { languages: state.contentLanguages, unlabelled: state.unlabelledCategories, at };
    records.set("s|languages", { t: at, value });
  }
  if (state.settingsAt.sort !== 0) {
    const at = state.settingsAt.sort;
    const value = { movies: state.catalogSort.movies, series: state.catalogSort.series, at };
    records.set("s|sort", { t: at, value });
  }
  for (const [prefsKey, prefs] of Object.entries(state.categoryPrefs)) {
    if (!prefsKey.includes("~") || prefs.at === 0) continue;
    const value = { states: prefs.states, order: prefs.order, at: prefs.at };
    records.set(`c|${prefsKey}`, { t: prefs.at, value });
  }
  if (state.parentalPin) {
    const { hash, at } = state.parentalPin;
    records.set("p|pin", { t: at, value: { hash, at } });
  }
  for (const viewer of state.viewers) {
    if (viewer.deleted) continue;
    const data = viewerDataOf(state, viewer.id);
    if (data) yield* addViewerRecords(records, data, viewer.id, accounts, deviceName);
  }
}
