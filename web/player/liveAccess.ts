// Whether the current viewer may start a channel now: not when its category is hidden, kept
// from a kids viewer, or locked while the lock is closed. One set look-up per channel.
import { hiddenKindCategoryIds } from "../household/parentalFilter";
import type { LiveStream } from "../catalog/types";

export function blockedLiveCategories(): ReadonlySet<string> {
  return hiddenKindCategoryIds("live");
}

export function mayStartChannel(
  stream: LiveStream,
  blocked: ReadonlySet<string> = blockedLiveCategories(),
): boolean {
  return (
    blocked.size === 0 || stream.category_id == null || !blocked.has(String(stream.category_id))
  );
}
