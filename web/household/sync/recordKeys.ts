// Record keys, the change digest and the state the records are built from and patched into.
import type { AppData } from "../state/store";
import { mainViewerId } from "../viewers";
import { emptyViewerData, pickViewerData, type ViewerData } from "../../catalog/records/viewerData";

/** One outgoing record: id lists carry no stamp. */
interface SyncRecord {
  t?: number;
  value: unknown;
  /** `valueDigest(value)`, where the builder already knows it. */
  h?: string;
}

/** Record key -> record, in the order the engine pushes them. */
export type SyncRecords = Map<string, SyncRecord>;

/** The part of the central state the household shares. */
export type SyncState = Pick<
  AppData,
  | "profiles"
  | "removedAccounts"
  | "householdAccount"
  | "contentLanguages"
  | "unlabelledCategories"
  | "settingsAt"
  | "catalogSort"
  | "categoryPrefs"
  | "parentalPin"
  | "viewers"
  | "activeViewerId"
  | "viewerData"
> &
  ViewerData;

export const maxSyncedHistory = 20;

export const listRecordFields = {
  "l|fav|live": "favorites",
  "l|hist|live": "history",
  "l|fav|movie": "movieFavorites",
  "l|hist|movie": "movieHistory",
  "l|fav|series": "seriesFavorites",
  "l|hist|series": "seriesHistory",
} as const satisfies Record<string, keyof ViewerData>;

export type ListRecordKey = keyof typeof listRecordFields;

const HISTORY_FIELDS: ReadonlySet<string> = new Set(["history", "movieHistory", "seriesHistory"]);

export function isHistoryField(field: string): boolean {
  return HISTORY_FIELDS.has(field);
}

export function viewerRecordKey(viewerId: string, base: string): string {
  return viewerId === mainViewerId ? base : `u|${viewerId}|${base}`;
}

/** The viewer and base key of a record key; no viewer for a "u|" key without its second "|". */
export function splitViewerRecordKey(key: string): { viewer: string | null; base: string } {
  if (!key.startsWith("u|")) return { viewer: mainViewerId, base: key };
  const bar = key.indexOf("|", 2);
  if (bar < 0) return { viewer: null, base: "" };
  return { viewer: key.slice(2, bar), base: key.slice(bar + 1) };
}

/** A viewer's data: the top-level fields for the active one, its parked entry for another. */
export function viewerDataOf(state: SyncState, viewerId: string): ViewerData | undefined {
  if (viewerId === state.activeViewerId) return pickViewerData(state);
  return Object.hasOwn(state.viewerData, viewerId) ? state.viewerData[viewerId] : undefined;
}

/** The patch that gives a viewer new data fields. */
export function viewerDataPatch(
  state: SyncState,
  viewerId: string,
  fields: Partial<ViewerData>,
): Partial<SyncState> {
  if (viewerId === state.activeViewerId) return fields;
  const current = viewerDataOf(state, viewerId) ?? emptyViewerData();
  return { viewerData: { ...state.viewerData, [viewerId]: { ...current, ...fields } } };
}

/** Incoming first, then local, first seen kept; history lists cut to the synced length. */
export function unionIdLists(
  field: string,
  incoming: readonly number[],
  local: readonly number[],
): number[] {
  const out = [...new Set([...incoming, ...local])];
  return isHistoryField(field) ? out.slice(0, maxSyncedHistory) : out;
}

/** 32-bit FNV-1a of the JSON text in base 36, then "." and the text's length. */
export function valueDigest(value: unknown): string {
  const text = value === undefined ? "" : (JSON.stringify(value) ?? "");
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619);
  }
  return `${(hash >>> 0).toString(36)}.${text.length}`;
}
