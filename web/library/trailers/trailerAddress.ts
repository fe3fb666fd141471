// Trailer addresses: the one watch form a trailer is offered in, and the hosts the page asks.
// The hosts are build settings (YouTube's by default) so tests can point them at a stand-in.
import { addressSetting } from "../../foundation/buildAddress";

/** Exactly a watch address: https, the main host, "/watch", one `v` of 11 characters. */
const YOUTUBE_WATCH_PATTERN = /^https:\/\/www\.youtube\.com\/watch\?v=[A-Za-z0-9_-]{11}$/;

/** The main web host (availability check), scheme included. */
function youtubeOrigin(): string {
  return addressSetting(import.meta.env.VITE_YOUTUBE_ORIGIN, "https://www.youtube.com");
}

/** The privacy-enhanced embed host, scheme included. */
export function youtubeEmbedOrigin(): string {
  return addressSetting(
    import.meta.env.VITE_YOUTUBE_EMBED_ORIGIN,
    "https://www.youtube-nocookie.com",
  );
}

/** The origins whose frame messages count. */
export function acceptedTrailerOrigins(): string[] {
  return [youtubeEmbedOrigin(), youtubeOrigin()];
}

export function isTrailerAddress(value: unknown): value is string {
  return typeof value === "string" && YOUTUBE_WATCH_PATTERN.test(value);
}

function youtubeVideoId(address: string): string {
  return address.slice(-11);
}

/** The embedded player's address, driven through its message interface. */
export function trailerEmbedUrl(address: string, locale: string, pageOrigin: string): string {
  const query = [
    "autoplay=1",
    "controls=0",
    "rel=0",
    "playsinline=1",
    "iv_load_policy=3",
    "cc_load_policy=0",
    `hl=${encodeURIComponent(locale)}`,
    "enablejsapi=1",
    `origin=${encodeURIComponent(pageOrigin)}`,
  ].join("&");
  return `${youtubeEmbedOrigin()}/embed/${youtubeVideoId(address)}?${query}`;
}

/** The availability check of one watch address. */
export function oembedUrl(address: string): string {
  return `${youtubeOrigin()}/oembed?format=json&url=${encodeURIComponent(address)}`;
}
