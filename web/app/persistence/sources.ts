// Subscriptions and an imported channel list read back from the saved state.
import type { Category, LiveStream, Subscription } from "../../catalog/types";
import { listOrigin } from "../../catalog/m3u/origin";
import { isFiniteNumber, isPlainObject } from "../../foundation/persistence/fields";

function isSubscriptionRecord(value: unknown): value is Subscription {
  if (!isPlainObject(value)) return false;
  const { id, name, baseUrl, username, password, createdAt } = value;
  return (
    typeof id === "string" &&
    typeof name === "string" &&
    typeof baseUrl === "string" &&
    typeof username === "string" &&
    typeof password === "string" &&
    typeof createdAt === "number"
  );
}

/** The subscription records of the list, rebuilt from their known fields. */
export function parseProfiles(value: unknown): Subscription[] {
  if (!Array.isArray(value)) return [];
  const out: Subscription[] = [];
  for (const entry of value) {
    if (!isSubscriptionRecord(entry)) continue;
    const { id, name, baseUrl, username, password, createdAt, updatedAt, simultaneous } = entry;
    const profile: Subscription = { id, name, baseUrl, username, password, createdAt };
    if (isFiniteNumber(updatedAt)) profile.updatedAt = updatedAt;
    if (
      isPlainObject(simultaneous) &&
      Number.isSafeInteger(simultaneous.count) &&
      (simultaneous.count as number) >= 0 &&
      isFiniteNumber(simultaneous.at)
    ) {
      profile.simultaneous = { count: simultaneous.count as number, at: simultaneous.at };
    }
    out.push(profile);
  }
  return out;
}

/** An imported list as it is saved. */
export interface SavedPlaylist {
  streams: LiveStream[];
  categories: Category[];
  origin: string | null;
}

/** The well-formed channels and categories of a saved list; null without both lists. */
export function parsePlaylist(value: unknown): SavedPlaylist | null {
  if (!isPlainObject(value) || !Array.isArray(value.streams) || !Array.isArray(value.categories))
    return null;
  const streams: LiveStream[] = [];
  for (const stream of value.streams) {
    if (
      isPlainObject(stream) &&
      typeof stream.name === "string" &&
      Number.isSafeInteger(stream.stream_id) &&
      typeof stream.direct_source === "string" &&
      stream.stream_type === "live"
    ) {
      streams.push(stream as LiveStream);
    }
  }
  const categories: Category[] = [];
  for (const category of value.categories) {
    if (
      isPlainObject(category) &&
      typeof category.category_id === "string" &&
      typeof category.category_name === "string"
    ) {
      categories.push(category as Category);
    }
  }
  // A list saved without its origin counts as read from a file: it reaches public hosts only.
  const origin = typeof value.origin === "string" ? listOrigin(value.origin) : null;
  return { streams, categories, origin };
}
