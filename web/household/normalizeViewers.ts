// A household's viewer list read back from a saved or synced record.
import type { Viewer } from "./types";
import { defaultMainViewer, mainViewerId } from "./viewers";

export const MAX_LIVE_VIEWERS = 5;
export const MAX_VIEWER_RECORDS = 40;
const VIEWER_ID = /^[A-Za-z0-9_-]{1,40}$/;
const NAME_MAX = 30;
const AVATAR = /^[a-z0-9_-]{1,40}$/;

function parseViewer(value: unknown): Viewer | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== "string" || !VIEWER_ID.test(v.id)) return null;
  if (typeof v.name !== "string" || typeof v.kids !== "boolean") return null;
  if (!Number.isInteger(v.color) || (v.color as number) < 0 || (v.color as number) > 5) return null;
  if (typeof v.at !== "number" || !Number.isFinite(v.at)) return null;
  const viewer: Viewer = {
    id: v.id,
    name: v.name.slice(0, NAME_MAX),
    color: v.color as number,
    kids: v.kids,
    at: v.at,
  };
  if (typeof v.avatar === "string" && AVATAR.test(v.avatar)) viewer.avatar = v.avatar;
  if (typeof v.avatarAt === "number" && Number.isFinite(v.avatarAt)) viewer.avatarAt = v.avatarAt;
  if (v.deleted === true) viewer.deleted = true;
  return viewer;
}

/**
 * Valid records with unique ids (first kept), the main viewer present and live (a default
 * one first when missing), tombstones kept, at most 5 live viewers and 40 records.
 */
export function normalizeViewers(saved: unknown): Viewer[] {
  const seen = new Set<string>();
  const valid: Viewer[] = [];
  if (Array.isArray(saved)) {
    for (const entry of saved) {
      const viewer = parseViewer(entry);
      if (!viewer || seen.has(viewer.id)) continue;
      seen.add(viewer.id);
      if (viewer.id === mainViewerId && viewer.deleted) delete viewer.deleted;
      valid.push(viewer);
    }
  }
  if (!seen.has(mainViewerId)) valid.unshift(defaultMainViewer());

  // The main viewer always stays; the others fill the remaining places in saved order.
  const kept = new Set<Viewer>();
  let live = 1;
  for (const viewer of valid) {
    if (viewer.id === mainViewerId) continue;
    if (kept.size >= MAX_VIEWER_RECORDS - 1) break;
    if (!viewer.deleted) {
      if (live >= MAX_LIVE_VIEWERS) continue;
      live++;
    }
    kept.add(viewer);
  }
  return valid.filter((viewer) => viewer.id === mainViewerId || kept.has(viewer));
}
