// An mpegts.js player for the web engine, and what its errors mean.
import { appStore } from "../household/state/store";
import type { TsModule, TsPlayer } from "./engineModules";
import { BUFFER_PROFILES } from "./playbackSettings";
import { httpStatus, playbackError, type PlaybackError } from "../household/playbackError";
import { createStreamLoader } from "./streamLoader";

/**
 * Live channels chase the live edge; films, episodes and replays are on-demand media, so
 * their duration stays finite and nothing jumps ahead of the viewer.
 */
export function createTsPlayer(
  module: TsModule,
  url: string,
  live: boolean,
  startByte = 0,
): TsPlayer {
  const profile = BUFFER_PROFILES[appStore.getState().bufferSize];
  return module.createPlayer(
    { type: "mpegts", isLive: live, url },
    {
      enableWorker: false,
      customLoader: createStreamLoader(module, startByte),
      lazyLoad: false,
      liveBufferLatencyChasing: live,
      liveBufferLatencyMaxLatency: profile.liveMaxLatency,
      liveBufferLatencyMinRemain: profile.liveRemain,
      autoCleanupSourceBuffer: true,
    },
  );
}

type TsFailure = "ended" | { error: PlaybackError; fatal: boolean };

/**
 * What an mpegts.js error asks for. For an item that is not live, the body's end is the
 * end of the file, not a fault: a network error without a status once it has started,
 * or, even before, the loader's early end of file (which only a body that ended raises).
 */
export function tsFailure(
  module: TsModule,
  type: string,
  detail: string,
  info: { code?: unknown } | null | undefined,
  onDemand: boolean,
  started: boolean,
): TsFailure {
  const status = httpStatus(info?.code);
  if (type === module.ErrorTypes.NETWORK_ERROR) {
    const bodyEnded = detail === module.ErrorDetails.NETWORK_UNRECOVERABLE_EARLY_EOF;
    if (status === undefined && onDemand && (started || bodyEnded)) return "ended";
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
