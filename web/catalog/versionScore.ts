// Scores and compact keys of version tags.

import type { VersionTags } from "./titleTagWords";

/** SD 2, unknown 3, 720p 4, 1080p 6, 4K 8; one more with HDR or DV. */
export function versionScore(tags: VersionTags): number {
  return (tags.quality === 0 ? 1.5 : tags.quality) * 2 + (tags.hdr ? 1 : 0);
}

/** *3.hdr.fr*, *4.dv*, *0.multi*, *0*: what a remembered choice keeps of a version. */
export function versionTagsKey(tags: VersionTags): string {
  let key = String(tags.quality);
  if (tags.hdr) key += "." + tags.hdr.toLowerCase();
  if (tags.language) key += "." + tags.language;
  return key;
}
