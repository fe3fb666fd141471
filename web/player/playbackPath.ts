// Which engine an address goes to: mpegts.js, hls.js, or the video element itself.

/** ".ts" at the end of the address or before its query. */
export function isTsAddress(url: string): boolean {
  return /\.ts(\?|$)/i.test(url);
}

const HLS_PARAMETERS = new Set(["output", "format"]);

/** ".m3u8" at the end or before the query, or output=m3u8 / format=m3u8 among the parameters. */
export function isHlsAddress(url: string): boolean {
  if (/\.m3u8(\?|$)/i.test(url)) return true;
  const query = url.indexOf("?");
  if (query < 0) return false;
  for (const [name, value] of new URLSearchParams(url.slice(query + 1).split("#")[0])) {
    if (HLS_PARAMETERS.has(name.toLowerCase()) && value.toLowerCase() === "m3u8") return true;
  }
  return false;
}

/** A user agent of the Chromium engine: the one whose sound may be missing for some codecs. */
export function isChromiumView(userAgent: string = globalThis.navigator?.userAgent ?? ""): boolean {
  return /Chrome\//.test(userAgent);
}
