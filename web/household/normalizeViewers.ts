// A household's viewer list read back from a saved or synced record.
import { normalizeAvatarName } from "./avatars";
import type { Viewer } from "./types";
import { defaultMainViewer, isViewerId, mainViewerId, maxViewers } from "./viewers";

const MAX_VIEWER_RECORDS = 40;
const NAME_MAX = 30;

/** At most 30 UTF-16 units, without a half of a character at the cut. */
export function cutViewerName(name: string): string {
  const cut = name.slice(0, NAME_MAX);
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

/** A viewer record, or nothing; fields out of range read as their defaults. */
export function parseViewer(id: unknown, value: unknown): Viewer | undefined {
  if (!isViewerId(id)) return undefined;
  if (typeof value !== "object" || value === null || Array.isArray(value)) return undefined;
  const v = value as Record<string, unknown>;
  if (typeof v.name !== "string" || typeof v.at !== "number" || !Number.isFinite(v.at)) {
    return undefined;
  }
  const color = Number.isInteger(v.color) && (v.color as number) >= 0 && (v.color as number) <= 5;
  const viewer: Viewer = {
    id,
    name: cutViewerName(v.name),
    color: color ? (v.color as number) : 0,
    kids: v.kids === true,
    at: v.at,
  };
  const avatar = normalizeAvatarName(v.avatar);
  if (avatar) {
    viewer.avatar = avatar;
    if (typeof v.avatarAt === "number" && Number.isFinite(v.avatarAt)) viewer.avatarAt = v.avatarAt;
  }
  if (v.deleted === true) viewer.deleted = true;
  return viewer;
}

const byNewest = (a: Viewer, b: Viewer) => b.at - a.at || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

/**
 * The live viewers that stay when more than five meet (two devices each added one): "main" and
 * the four edited last, the lower id first on a tie. It depends on the records alone, so every
 * device of the household keeps the same five.
 */
export function keptLiveViewers(viewers: readonly Viewer[]): Set<string> {
  const others = viewers.filter((v) => !v.deleted && v.id !== mainViewerId).sort(byNewest);
  return new Set([mainViewerId, ...others.slice(0, maxViewers - 1).map((v) => v.id)]);
}

/**
 * Valid records with unique ids (first kept), the main viewer present and live (a default
 * one first when missing), tombstones kept, at most 5 live viewers (the newest, as
 * `keptLiveViewers` says) and 40 records. The main viewer counts as one of the five.
 */
export function normalizeViewers(saved: unknown): Viewer[] {
  const seen = new Set<string>();
  const valid: Viewer[] = [];
  if (Array.isArray(saved)) {
    for (const entry of saved) {
      const id = (entry as { id?: unknown } | null)?.id;
      const text = typeof id === "number" && Number.isFinite(id) ? String(id) : id;
      const viewer = parseViewer(text, entry);
      if (!viewer || seen.has(viewer.id)) continue;
      seen.add(viewer.id);
      if (viewer.id === mainViewerId) delete viewer.deleted;
      valid.push(viewer);
    }
  }
  if (!seen.has(mainViewerId)) valid.unshift(defaultMainViewer());

  const live = keptLiveViewers(valid);
  const kept = new Set<Viewer>();
  for (const viewer of valid) {
    if (viewer.id === mainViewerId) continue;
    if (kept.size >= MAX_VIEWER_RECORDS - 1) break;
    if (viewer.deleted || live.has(viewer.id)) kept.add(viewer);
  }
  return valid.filter((viewer) => viewer.id === mainViewerId || kept.has(viewer));
}
