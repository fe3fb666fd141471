// What the global remote actions need of the live lists: the channel of the
// minimised live preview, and replaying the channel watched before it.
import { appStore } from "../household/state/store";

export { playLastChannel } from "./zapping";

/** The channel of the minimised integrated live preview, if one plays. */
export function previewChannelId(): number | undefined {
  const { player } = appStore.getState();
  return player.mode === "integrated" && player.minimized === true ? player.channelId : undefined;
}
