// What the interface would do with a key, as the key tester names it.
import { isBackKey, remoteKeyAction, type KeyLike } from "../../foundation/navigation/keys";
import type { keyTestTexts } from "./keyTestTexts";

type KeyTestAction =
  "back" | "ok" | "move" | "channel" | "playPause" | "seek" | "stop" | "next" | "number";

const ACTION_BY_KEY: Readonly<Record<string, KeyTestAction>> = Object.freeze({
  Enter: "ok",
  OK: "ok",
  Select: "ok",
  Accept: "ok",
  ChannelUp: "channel",
  ChannelDown: "channel",
  PageUp: "channel",
  PageDown: "channel",
  MediaPlayPause: "playPause",
  MediaPlay: "playPause",
  MediaPause: "playPause",
  MediaFastForward: "seek",
  MediaRewind: "seek",
  MediaStop: "stop",
  MediaTrackNext: "next",
  MediaTrackPrevious: "next",
});

export function keyTestAction(event: KeyLike): KeyTestAction | null {
  if (isBackKey(event)) return "back";
  const key = event.key ?? "";
  if (Object.hasOwn(ACTION_BY_KEY, key)) return ACTION_BY_KEY[key];
  if (key.startsWith("Arrow")) return "move";
  if (/^[0-9]$/.test(key)) return "number";
  return null;
}

/** A remote shortcut names itself first; then the general meaning; else "nothing". */
export function keyTestActionText(event: KeyLike, texts: ReturnType<typeof keyTestTexts>): string {
  const remote = remoteKeyAction(event);
  if (remote) return texts.actions[remote];
  const action = keyTestAction(event);
  return action ? texts.general[action] : texts.nothing;
}
