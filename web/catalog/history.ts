// History lists of films and series: the started titles from the resume
// positions, merged with the explicit history.

import type { ResumePosition } from "./records/resumeTypes";

export type ResumeMap = Readonly<Record<string, ResumePosition>>;

const stamp = (entry: ResumePosition | undefined) =>
  entry && typeof entry.at === "number" && Number.isFinite(entry.at) ? entry.at : 0;

/** The subscription's resume entries of one kind ("movie", "episode"), newest `at` first. */
function resumeEntriesOfKind(
  resume: ResumeMap,
  subscriptionId: string | null | undefined,
  kind: string,
): [string, ResumePosition][] {
  if (!subscriptionId) return [];
  const prefix = `${subscriptionId}:${kind}:`;
  const out: [string, ResumePosition][] = [];
  for (const key of Object.keys(resume)) {
    const entry = resume[key];
    if (key.startsWith(prefix) && entry && typeof entry === "object")
      out.push([key.slice(prefix.length), entry]);
  }
  return out.sort((a, b) => stamp(b[1]) - stamp(a[1]));
}

/** Films (kind "movie") or series (kind "series") the subscription's viewer started, newest first, each once. */
export function historyFromResume(
  resume: ResumeMap,
  subscriptionId: string | null | undefined,
  kind: "movie" | "series",
): number[] {
  const seen = new Set<number>();
  for (const [id, entry] of resumeEntriesOfKind(
    resume,
    subscriptionId,
    kind === "movie" ? "movie" : "episode",
  )) {
    const value = kind === "movie" ? (id.trim() === "" ? NaN : Number(id)) : entry.series;
    if (typeof value === "number" && Number.isFinite(value)) seen.add(value);
  }
  return Array.from(seen);
}

/** The ids of `first` found in either list, then the resume ids, then the history; each id once, at its first place. */
export function mergeHistory(
  resumeIds: readonly number[],
  history: readonly number[],
  first: readonly number[] = [],
): number[] {
  const present = new Set<number>(resumeIds);
  for (const id of history) present.add(id);
  const out = new Set<number>();
  for (const id of first) if (present.has(id)) out.add(id);
  for (const id of resumeIds) out.add(id);
  for (const id of history) out.add(id);
  return Array.from(out);
}
