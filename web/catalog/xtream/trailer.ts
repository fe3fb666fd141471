// A provider's trailer field (an id or some YouTube address) as a watch address.
import { cleanText } from "./values";

const VIDEO_ID = /^[A-Za-z0-9_-]{11}$/;
const EMBEDDED = /^\/(?:embed|shorts)\/([A-Za-z0-9_-]{11})/;

function watchAddress(id: string): string {
  return `https://www.youtube.com/watch?v=${id}`;
}

export function trailerUrl(value: unknown): string | undefined {
  const s = cleanText(value);
  if (s === undefined) return undefined;
  if (VIDEO_ID.test(s)) return watchAddress(s);
  let url: URL;
  try {
    url = new URL(s);
  } catch {
    return undefined;
  }
  if (url.protocol !== "https:") return undefined;
  if (url.hostname === "youtu.be") {
    const id = url.pathname.slice(1);
    return VIDEO_ID.test(id) ? watchAddress(id) : undefined;
  }
  if (url.hostname !== "youtube.com" && url.hostname !== "www.youtube.com") return undefined;
  const v = url.searchParams.get("v");
  if (v) return VIDEO_ID.test(v) ? watchAddress(v) : undefined;
  const embedded = EMBEDDED.exec(url.pathname);
  return embedded ? watchAddress(embedded[1]) : undefined;
}
