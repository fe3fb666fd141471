// Backdrops and cast texts the provider's details carried, kept per subscription so that
// other screens (home, the actor page) can reuse them without asking again.
import type { Subscription, VodInfo } from "../../catalog/types";
import { setNewest } from "./orderedCache";

export const ART_MEMO_MAX = 500;
const CAST_TEXT_MAX = 2000;

type ArtKind = "movie" | "series";

interface RememberedArt {
  backdrop?: string;
  cast?: string;
}

/** Subscription id → "<kind>:<id>" → art, both insertion-ordered. */
export const artMemo = new Map<string, Map<string, RememberedArt>>();

const HTTP = /^https?:\/\//i;

export function rememberArt(
  subscription: Pick<Subscription, "id">,
  kind: ArtKind,
  id: number | string,
  info: Pick<VodInfo, "backdrop" | "cast"> | undefined,
): void {
  const backdrop =
    typeof info?.backdrop === "string" && HTTP.test(info.backdrop) ? info.backdrop : undefined;
  const castText = typeof info?.cast === "string" ? info.cast.trim() : "";
  const cast = castText ? castText.slice(0, CAST_TEXT_MAX) : undefined;
  if (backdrop === undefined && cast === undefined) return;
  let memo = artMemo.get(subscription.id);
  if (!memo) {
    memo = new Map();
    artMemo.set(subscription.id, memo);
  }
  const key = `${kind}:${id}`;
  const known = memo.get(key);
  if (known) {
    if (backdrop !== undefined) known.backdrop = backdrop;
    if (cast !== undefined) known.cast = cast;
    return;
  }
  const art: RememberedArt = {};
  if (backdrop !== undefined) art.backdrop = backdrop;
  if (cast !== undefined) art.cast = cast;
  setNewest(memo, ART_MEMO_MAX, key, art);
}

/** The first remembered backdrop among the ids, in their order. */
export function rememberedBackdrop(
  subscription: Pick<Subscription, "id">,
  kind: ArtKind,
  ids: readonly (number | string)[],
): string | undefined {
  const memo = artMemo.get(subscription.id);
  if (!memo) return undefined;
  for (const id of ids) {
    const backdrop = memo.get(`${kind}:${id}`)?.backdrop;
    if (backdrop) return backdrop;
  }
  return undefined;
}

/** Every remembered cast of the subscription. */
export function rememberedCasts(
  subscription: Pick<Subscription, "id">,
): { kind: ArtKind; id: number; cast: string }[] {
  const out: { kind: ArtKind; id: number; cast: string }[] = [];
  for (const [key, art] of artMemo.get(subscription.id) ?? []) {
    if (!art.cast) continue;
    const colon = key.indexOf(":");
    out.push({
      kind: key.slice(0, colon) as ArtKind,
      id: Number(key.slice(colon + 1)),
      cast: art.cast,
    });
  }
  return out;
}
