// What the user and the diagnosis line are told of a playback failure, and which
// failures hand the item to mpv. Nothing here repeats an address: it carries the
// subscription's credentials.
import { isAndroidShell } from "../foundation/native/environment";
import { mainTexts, type MainTextKey } from "../i18n/main";
import { DEFAULT_LOCALE, isLocale } from "../i18n/locale";
import { liveErrorTexts, videoErrorTexts } from "./androidErrorTexts";
import type { PlaybackError, PlaybackErrorKind } from "../household/playbackError";

const STATUS_TEXTS: Readonly<Record<number, MainTextKey>> = {
  401: "mediaDenied",
  403: "mediaDenied",
  404: "mediaMissing",
  429: "mediaThrottled",
};

const KIND_TEXTS: Readonly<Record<PlaybackErrorKind, MainTextKey>> = {
  network: "mediaNetwork",
  decode: "mediaDecode",
  format: "mediaFormat",
  timeout: "mediaTimeout",
  engine: "mediaError",
};

function androidText(locale: string, kind: PlaybackErrorKind, live: boolean): string {
  const own = live ? undefined : (videoErrorTexts(locale) as Partial<Record<string, string>>)[kind];
  return own ?? liveErrorTexts(locale)[kind] ?? liveErrorTexts(locale).engine;
}

export function mediaErrorText(locale: string, error: PlaybackError, live = true): string {
  const texts = mainTexts(isLocale(locale) ? locale : DEFAULT_LOCALE);
  const byStatus = error.status === undefined ? undefined : STATUS_TEXTS[error.status];
  if (byStatus) return texts[byStatus];
  if (isAndroidShell) return androidText(locale, error.kind, live);
  return texts[KIND_TEXTS[error.kind] ?? "mediaError"];
}

const KNOWN_EXTENSIONS = new Set(["mp4", "m4v", "mkv", "m3u8", "ts", "webm", "avi", "mov", "mpeg"]);

/** The known media extension of the address's path; "unknown" otherwise. */
export function mediaExtension(address: string): string {
  let path: string;
  try {
    path = new URL(address).pathname;
  } catch {
    return "unknown";
  }
  const dot = path.lastIndexOf(".");
  const extension = dot < 0 ? "" : path.slice(dot + 1).toLowerCase();
  return KNOWN_EXTENSIONS.has(extension) ? extension : "unknown";
}

type DiagnosedElement = Pick<HTMLMediaElement, "readyState" | "networkState" | "canPlayType">;

const canPlay = (element: DiagnosedElement, type: string) => (element.canPlayType(type) ? 1 : 0);

/** One technical line beneath the error: code, status, extension, element states, codecs. */
export function diagnosticLine(
  element: DiagnosedElement,
  address: string,
  error: PlaybackError,
): string {
  const status = error.status === undefined ? "" : ` HTTP ${error.status}`;
  const h264 = canPlay(element, 'video/mp4; codecs="avc1.42E01E"');
  const aac = canPlay(element, 'audio/mp4; codecs="mp4a.40.2"');
  return (
    `${error.code}${status} · ${mediaExtension(address)}` +
    ` · ready=${element.readyState} network=${element.networkState}` +
    ` · H264=${h264} AAC=${aac}`
  );
}

const NO_FALLBACK_STATUSES = new Set([401, 403, 404]);

/** Whether mpv should take the item over; live channels and replays are not films or episodes. */
export function shouldFallBackToExternal(error: PlaybackError, filmOrEpisode: boolean): boolean {
  if (error.status !== undefined && NO_FALLBACK_STATUSES.has(error.status)) return false;
  if (error.kind === "format" || error.kind === "decode") return true;
  return filmOrEpisode && (error.kind === "engine" || error.kind === "timeout");
}
