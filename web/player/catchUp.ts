// Catch-up programmes of a channel, started on the minute, and the way back to live. Neither
// changes the zapping list or the channel watched before.
import { appStore } from "../household/state/store";
import type { Programme } from "../catalog/types";
import { channelById } from "../catalog/channelVariants";
import { alignCatchUpStart } from "../catalog/guide/catchUp";
import { playExternally, startPlayback } from "./controller";
import { accountClient, allowStart, startLiveChannel, streamFormats } from "./startLiveChannel";
import type { PlayingReplay } from "../foundation/state/playerRecord";

interface CatchUpOptions {
  /** A time-shifted live programme: it keeps no resume position. */
  delayed?: boolean;
  /** Started by running on from the programme before. */
  continued?: boolean;
}

const hasArchive = (value: unknown) => Number(value) > 0;

/** False when the channel has no catch-up. */
export function startCatchUp(
  programme: Pick<Programme, "title" | "start_timestamp" | "stop_timestamp">,
  channelId?: number,
  offset = 0,
  options: CatchUpOptions = {},
): boolean {
  const state = appStore.getState();
  const channel = channelById(channelId ?? state.player.channelId, state.liveStreams);
  const account = accountClient(state);
  if (!channel || !hasArchive(channel.tv_archive) || !account) return false;
  const { start_timestamp: start, stop_timestamp: stop } = programme;
  if (!Number.isFinite(start) || !Number.isFinite(stop) || !(stop > start)) return false;
  if (!allowStart()) return true;
  const formats = streamFormats(state.accountInfo);
  const aligned = alignCatchUpStart(start, stop, Number.isFinite(offset) ? offset : 0);
  const zone = state.accountInfo?.timezone;
  const address = (extension: string) =>
    account.client.timeshiftUrl(channel.stream_id, aligned.begin, stop, zone, extension);
  appStore.getState().playStream(channel, address(formats.external));
  const replay: PlayingReplay = { title: programme.title, start, stop, offset: aligned.offset };
  if (options.delayed !== undefined) replay.delayed = options.delayed;
  if (options.continued) replay.continued = true;
  appStore.getState().setPlayer({ replay });
  if (formats.integrated !== null) {
    appStore.getState().setPlayer({ embeddedUrl: address(formats.integrated) });
    void startPlayback({ keepOpen: true });
  } else {
    void playExternally();
  }
  return true;
}

/** Back from catch-up to live; false when the channel is gone. */
export function returnToLive(notice?: string): boolean {
  const state = appStore.getState();
  const channel = channelById(state.player.channelId, state.liveStreams);
  if (!channel) return false;
  const started = startLiveChannel(channel, { zapping: true });
  if (started && notice) appStore.getState().setPlayer({ notice });
  return started;
}
