// The viewer pictures and their automatic, stable assignment: a viewer that chose no picture
// gets one from its id alone, so every device of the household shows the same.
import catalogue from "../assets/avatars/catalogue.json";
import type { Viewer } from "./types";
import { mainViewerId } from "./viewers";

export type AvatarRow = "heroes" | "classics" | "sport" | "kids";

const avatarRows: readonly AvatarRow[] = ["heroes", "classics", "sport", "kids"];

export const avatarCatalogue: Readonly<Record<AvatarRow, readonly string[]>> = catalogue;

/** The "no picture" choice: the name's initial on the viewer's colour. */
export const letterAvatar = "letter";

const NAMES: ReadonlySet<string> = new Set(avatarRows.flatMap((row) => avatarCatalogue[row]));

const OLDER_NAMES: Readonly<Record<string, string>> = {
  dino: "dinosaure",
  alien: "ovni",
  astronaut: "astronaute",
};

/** Names of an earlier picture set: recognised in household records, never applied. */
export const legacyAvatarNames: readonly string[] = [
  "cat",
  "fox",
  "panda",
  "owl",
  "bear",
  "rabbit",
  "penguin",
  "ghost",
];

export function isAvatarName(name: unknown): name is string {
  return typeof name === "string" && NAMES.has(name);
}

/** A catalogue name, "letter", or nothing; the three older names read as their new ones. */
export function normalizeAvatarName(name: unknown): string | undefined {
  if (name === letterAvatar || isAvatarName(name)) return name;
  if (typeof name === "string" && Object.hasOwn(OLDER_NAMES, name)) return OLDER_NAMES[name];
  return undefined;
}

/** Only catalogue names become addresses: no text of a record ever reaches an image source. */
export function avatarUrl(name: string): string {
  return `/avatars/${name}.svg`;
}

export function avatarRowOf(name: string): AvatarRow | undefined {
  return avatarRows.find((row) => avatarCatalogue[row].includes(name));
}

const ADULT_CANDIDATES = [...avatarCatalogue.heroes, ...avatarCatalogue.classics];

/** The candidates of a viewer, rotated by a hash of its id. */
export function avatarRotation(viewerId: string, kids: boolean): string[] {
  const candidates = kids ? avatarCatalogue.kids : ADULT_CANDIDATES;
  let h = 0;
  for (let i = 0; i < viewerId.length; i++) h = (Math.imul(h, 31) + viewerId.charCodeAt(i)) >>> 0;
  const start = h % candidates.length;
  return [...candidates.slice(start), ...candidates.slice(0, start)];
}

type AvatarViewer = Pick<Viewer, "id" | "avatar" | "kids" | "deleted">;

function byAssignmentOrder(a: AvatarViewer, b: AvatarViewer): number {
  if (a.id === mainViewerId) return -1;
  if (b.id === mainViewerId) return 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/** Live viewer id -> its picture; "letter" viewers are absent. */
export function assignAvatars(viewers: readonly AvatarViewer[]): Map<string, string> {
  const assigned = new Map<string, string>();
  const used = new Set<string>();
  const open: AvatarViewer[] = [];
  for (const viewer of viewers) {
    if (viewer.deleted || viewer.avatar === letterAvatar) continue;
    if (isAvatarName(viewer.avatar)) {
      assigned.set(viewer.id, viewer.avatar);
      used.add(viewer.avatar);
    } else open.push(viewer);
  }
  open.sort(byAssignmentOrder);
  for (const viewer of open) {
    const rotation = avatarRotation(viewer.id, viewer.kids);
    const name = rotation.find((candidate) => !used.has(candidate)) ?? rotation[0];
    assigned.set(viewer.id, name);
    used.add(name);
  }
  return assigned;
}

/** The picture a viewer shows, or nothing for "letter". */
export function viewerAvatar(
  viewer: AvatarViewer,
  viewers: readonly AvatarViewer[],
): string | undefined {
  if (viewer.avatar === letterAvatar) return undefined;
  if (isAvatarName(viewer.avatar)) return viewer.avatar;
  return assignAvatars(viewers).get(viewer.id) ?? avatarRotation(viewer.id, viewer.kids)[0];
}

/** Writes the other live viewers' automatic pictures into their records. */
export function fixAssignedAvatars(viewers: Viewer[], viewerId: string, time: number): Viewer[] {
  let assigned: Map<string, string> | undefined;
  let next: Viewer[] | undefined;
  viewers.forEach((viewer, index) => {
    if (viewer.deleted || viewer.id === viewerId) return;
    if (viewer.avatar === letterAvatar || isAvatarName(viewer.avatar)) return;
    assigned ??= assignAvatars(viewers);
    const avatar = assigned.get(viewer.id);
    if (!avatar) return;
    next ??= viewers.slice();
    next[index] = { ...viewer, avatar, avatarAt: time };
  });
  return next ?? viewers;
}

/** The first picture of the viewer's rotation that the other viewers do not show. */
export function suggestAvatar(
  viewers: readonly AvatarViewer[],
  kids: boolean,
  viewerId: string,
): string {
  const taken = new Set(assignAvatars(viewers.filter((v) => v.id !== viewerId)).values());
  const rotation = avatarRotation(viewerId, kids);
  return rotation.find((name) => !taken.has(name)) ?? rotation[0];
}
