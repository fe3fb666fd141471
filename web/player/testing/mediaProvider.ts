// The loopback provider with media the loader tests can check byte for byte.
import { startProvider, type MediaRequest, type Provider } from "../../../tools/provider/index.js";

/** Byte i of every test body is i mod 251, so any slice shows where it came from. */
export function patternBytes(length: number, from = 0): Uint8Array {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i++) bytes[i] = (from + i) % 251;
  return bytes;
}

export const SEGMENT_BYTES = 4000;
export const PLAYLIST = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nchunk-é.ts\n";

export interface MediaProvider extends Provider {
  /** The address of a live stream of the catalogue, with the given extension. */
  stream(extension: string, prefix?: string): string;
}

export async function startMediaProvider(): Promise<MediaProvider> {
  const provider = await startProvider({
    live: 5,
    movies: 1,
    series: 1,
    media: (request: MediaRequest) => {
      if (request.extension === "m3u8") {
        return { type: "application/vnd.apple.mpegurl", body: Buffer.from(PLAYLIST, "utf8") };
      }
      // Several pieces, so that a streamed body arrives in more than one chunk.
      const half = SEGMENT_BYTES / 2;
      return {
        type: "video/mp2t",
        body: [patternBytes(half), patternBytes(half, half)],
        headers: { age: "12" },
      };
    },
  });
  const id = provider.catalogue.liveStream(0).stream_id;
  return Object.assign(provider, {
    stream: (extension: string, prefix = "") =>
      `${provider.url}${prefix}/live/${provider.username}/${provider.password}/${id}.${extension}`,
  });
}

/** A port nothing listens on: a provider's, after it closed. */
export async function closedPort(): Promise<number> {
  const provider = await startProvider({ live: 1, movies: 1, series: 1 });
  await provider.close();
  return provider.port;
}
