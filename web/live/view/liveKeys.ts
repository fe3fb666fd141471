// The live view's remote keys as one ordered list of rules: the first rule whose situation
// and key match decides. Kept as data so the order itself can be checked.
import { isRestartKey, remoteKeyAction, type KeyLike } from "../../foundation/navigation/keys";
import { MENU_KEYS, SELECT_KEYS } from "../../player/screen/rules";

interface LiveKeyEvent extends KeyLike {
  repeat?: boolean;
  altKey?: boolean;
  ctrlKey?: boolean;
  metaKey?: boolean;
}

/** What the rules read of the screen, and what they can do. */
export interface LiveKeyContext {
  /** The still-watching question, a catalogue detail over the player, or the tracks panel. */
  ignored(): boolean;
  error(): boolean;
  paused(): boolean;
  menuOpen(): boolean;
  listOpen(): boolean;
  typing(): boolean;
  restart(): void;
  openGuide(): void;
  showInfo(): void;
  openTracks(): void;
  lastChannel(): void;
  togglePause(): void;
  toggleMenu(): void;
  zap(delta: 1 | -1): void;
  digit(key: string): void;
  commitNumber(): void;
  moveMenu(delta: 1 | -1): void;
  runMenu(): void;
  closeMenu(): void;
  moveList(delta: 1 | -1): void;
  pressList(): void;
  closeList(): void;
  pressVideo(): void;
  openList(): void;
}

interface LiveKeyRule {
  name: string;
  when(event: LiveKeyEvent, c: LiveKeyContext): boolean;
  /** Auto-repeats are withheld and do nothing. */
  once?: boolean;
  /** Left to the page (the error buttons have the focus). */
  pass?: boolean;
  /** Absent: the key is withheld with no effect. */
  run?(c: LiveKeyContext, event: LiveKeyEvent): void;
}

const UP_KEYS = new Set(["ArrowUp", "PageUp", "ChannelUp"]);
const DOWN_KEYS = new Set(["ArrowDown", "PageDown", "ChannelDown"]);
const isDigit = (key: string | undefined) => !!key && key.length === 1 && key >= "0" && key <= "9";
const action = (name: string) => (e: LiveKeyEvent) => remoteKeyAction(e) === name;
const key = (...names: string[]) => {
  const set = new Set(names);
  return (e: LiveKeyEvent) => set.has(e.key ?? "");
};
const select = (e: LiveKeyEvent) => SELECT_KEYS.has(e.key ?? "");
const zapDelta = (e: LiveKeyEvent): 1 | -1 => (UP_KEYS.has(e.key ?? "") ? 1 : -1);
const zapKey = (e: LiveKeyEvent) => UP_KEYS.has(e.key ?? "") || DOWN_KEYS.has(e.key ?? "");

const LIVE_KEY_RULES: readonly LiveKeyRule[] = [
  { name: "restart", when: (e) => isRestartKey(e), once: true, run: (c) => c.restart() },
  { name: "guide", when: action("guide"), once: true, run: (c) => c.openGuide() },
  { name: "info", when: action("info"), once: true, run: (c) => c.showInfo() },
  {
    name: "tracks",
    when: action("tracks"),
    once: true,
    run: (c) => {
      if (!c.error()) c.openTracks();
    },
  },
  { name: "lastChannel", when: action("lastChannel"), once: true, run: (c) => c.lastChannel() },
  { name: "tvKey", when: action("live") },
  {
    name: "pause",
    when: (e, c) =>
      e.key === "MediaPlayPause" ||
      (e.key === "MediaPlay" && c.paused()) ||
      (e.key === "MediaPause" && !c.paused()),
    once: true,
    run: (c) => c.togglePause(),
  },
  { name: "pauseWithheld", when: key("MediaPlay", "MediaPause") },
  {
    name: "menu",
    when: (e) => MENU_KEYS.has(e.key ?? ""),
    once: true,
    run: (c) => {
      c.closeList();
      c.toggleMenu();
    },
  },
  {
    name: "track",
    when: key("MediaTrackNext", "MediaTrackPrevious"),
    once: true,
    run: (c, e) => {
      if (!c.error()) c.zap(e.key === "MediaTrackNext" ? 1 : -1);
    },
  },
  { name: "digit", when: (e) => isDigit(e.key), run: (c, e) => c.digit(e.key!) },
  {
    name: "commitNumber",
    when: (e, c) => select(e) && c.typing(),
    once: true,
    run: (c) => c.commitNumber(),
  },
  {
    name: "errorZap",
    when: (e, c) => c.error() && zapKey(e),
    once: true,
    run: (c, e) => c.zap(zapDelta(e)),
  },
  { name: "errorPass", when: (_e, c) => c.error(), pass: true },
  {
    name: "menuMove",
    when: (e, c) => c.menuOpen() && (e.key === "ArrowLeft" || e.key === "ArrowRight"),
    run: (c, e) => c.moveMenu(e.key === "ArrowLeft" ? -1 : 1),
  },
  {
    name: "menuRun",
    when: (e, c) => c.menuOpen() && select(e),
    once: true,
    run: (c) => c.runMenu(),
  },
  {
    name: "menuClose",
    when: (e, c) => c.menuOpen() && (e.key === "ArrowUp" || e.key === "ArrowDown"),
    run: (c) => c.closeMenu(),
  },
  {
    name: "listMove",
    when: (e, c) => c.listOpen() && (e.key === "ArrowUp" || e.key === "ArrowDown"),
    run: (c, e) => c.moveList(e.key === "ArrowDown" ? 1 : -1),
  },
  {
    name: "listPress",
    when: (e, c) => c.listOpen() && select(e),
    once: true,
    run: (c) => c.pressList(),
  },
  {
    name: "listClose",
    when: (e, c) => c.listOpen() && (e.key === "ArrowLeft" || e.key === "ArrowRight"),
    run: (c) => c.closeList(),
  },
  { name: "zap", when: zapKey, once: true, run: (c, e) => c.zap(zapDelta(e)) },
  { name: "press", when: select, once: true, run: (c) => c.pressVideo() },
  { name: "openList", when: key("ArrowRight"), once: true, run: (c) => c.openList() },
  { name: "lastChannelArrow", when: key("ArrowLeft"), once: true, run: (c) => c.lastChannel() },
];

/** The rule that decides this key, or undefined when the live view leaves it alone. */
export function liveKeyRule(event: LiveKeyEvent, c: LiveKeyContext): LiveKeyRule | undefined {
  if (event.altKey || event.ctrlKey || event.metaKey || c.ignored()) return undefined;
  return LIVE_KEY_RULES.find((rule) => rule.when(event, c));
}

/** True when the key was the live view's (the caller withholds it from the page). */
export function handleLiveKey(event: LiveKeyEvent, c: LiveKeyContext): boolean {
  const rule = liveKeyRule(event, c);
  if (!rule || rule.pass) return false;
  if (rule.once && event.repeat) return true;
  rule.run?.(c, event);
  return true;
}
