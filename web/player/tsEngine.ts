// An mpegts.js player for the web engine, and what its errors mean.
import { appStore } from "../app/state/store";
import type { TsModule, TsPlayer } from "./engineModules";
import { BUFFER_PROFILES } from "./playbackSettings";
import { httpStatus, playbackError, type PlaybackError } from "./playbackError";
import { createStreamLoader } from "./streamLoader";

/**
 * Live channels chase the live edge; films, episodes and replays are on-demand media, so
 * their duration stays finite and nothing jumps ahead of the viewer.
 */
export function createTsPlayer(module: TsModule, url: string, live: boolean): TsPlayer {
  const profile = BUFFER_PROFILES[appStore.getState().bufferSize];
  return module.createPlayer(
    { type: "mpegts", isLive: live, url },
    {
      enableWorker: false,
      customLoader: createStreamLoader(module),
      lazyLoad: false,
      liveBufferLatencyChasing: live,
      liveBufferLatencyMaxLatency: profile.liveMaxLatency,
      liveBufferLatencyMinRemain: profile.liveRemain,
      autoCleanupSourceBuffer: true,
    },
  );
}

export type TsFailure = "ended" | { error: PlaybackError; fatal: boolean };

/**
 * What an mpegts.js error asks for. `onDemandStarted`: a started item that is not live,
 * whose body ending without a status is the end of the file, not a fault.
 */
export function tsFailure(
  module: TsModule,
  type: string,
  detail: string,
  info: { code?: unknown } | null | undefined,
  onDemandStarted: boolean,
): TsFailure {
  const status = httpStatus(info?.code);
  if (type === module.ErrorTypes.NETWORK_ERROR) {
    if (status === undefined && onDemandStarted) return "ended";
    return { error: playbackError("network", "TS_NETWORK", status), fatal: false };
  }
  const { MEDIA_FORMAT_ERROR, MEDIA_FORMAT_UNSUPPORTED, MEDIA_CODEC_UNSUPPORTED } =
    module.ErrorDetails;
  if (
    detail === MEDIA_FORMAT_ERROR ||
    detail === MEDIA_FORMAT_UNSUPPORTED ||
    detail === MEDIA_CODEC_UNSUPPORTED
  )
    return { error: playbackError("format", "TS_FORMAT"), fatal: true };
  return { error: playbackError("decode", "TS_MEDIA"), fatal: false };
}
