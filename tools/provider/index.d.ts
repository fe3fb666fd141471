// Types of the loopback provider for the TypeScript tests that start it.

export interface FaultRecord {
  status?: number;
  /** true: nothing after the headers; a number: that many body bytes first. */
  stall?: true | number;
  /** true: reset before answering; a number: after that many body bytes. */
  reset?: true | number;
  truncate?: true;
  invalidJson?: true;
  /** Milliseconds between small pieces of the body. */
  trickle?: number;
  trickleBytes?: number;
  noLength?: true;
  delay?: number;
  /** player_api.php refuses the account: auth 0 (true) or auth 1 with this status. */
  refuse?: true | string;
  /** Only these actions ("account", "get_live_streams", "get.php", "lists", "live", ...). */
  actions?: string[];
  /** Only requests of this stream_id (API parameter or stream address). */
  stream?: number;
  /** Guide answers shuffled, with junk entries and bad times. */
  brokenGuide?: true;
  /** Guide answers without an epg_listings array. */
  noListings?: true;
}

export interface LoggedRequest {
  method: string;
  url: string;
  /** Milliseconds of arrival. */
  at: number;
  /** Milliseconds when the answer ended; undefined while it runs. */
  end: number | undefined;
}

export interface TimeshiftRequest {
  id: number;
  /** The asked start read in the provider's zone, epoch seconds. */
  start: number;
  minutes: number;
}

export interface GuideProgramme {
  id: string;
  start: number;
  stop: number;
  title: string;
  description: string;
}

export interface MediaRequest {
  kind: "live" | "movie" | "series" | "timeshift";
  id: number;
  extension: string;
  path: string;
  minutes?: number;
  start?: string;
}

export interface MediaAnswer {
  type: string;
  /** A list of buffers, or any (async) iterable of buffers of unknown length (an endless feed). */
  body: Uint8Array | Uint8Array[] | Iterable<Uint8Array> | AsyncIterable<Uint8Array>;
  status?: number;
  headers?: Record<string, string>;
}

export interface ProviderOptions {
  port?: number;
  username?: string;
  password?: string;
  seed?: number;
  live?: number;
  movies?: number;
  series?: number;
  /** False: films carry no trailer field. */
  trailers?: boolean;
  /** Film stream id → container extension ("mp4", "m3u8"…), in place of the drawn one. */
  movieContainers?: Record<number, string>;
  /** The containers films are drawn from, e.g. ["ts"] for films the media stand-in serves long. */
  movieContainerPool?: string[];
  status?: string;
  timezone?: string;
  maxConnections?: number;
  expDate?: number | null;
  faults?: FaultRecord | string;
  /** Fixed JSON answers by action ("account" for the account check). */
  answers?: Record<string, unknown>;
  /** A function of the stream request, or the media stand-in (tools/media) with its segment routes. */
  media?:
    | ((request: MediaRequest) => MediaAnswer | undefined)
    | {
        media(request: MediaRequest): MediaAnswer | undefined;
        segment?(path: string): MediaAnswer | undefined;
      };
  /** Current time in seconds (the guide is built around it). */
  now?: () => number;
}

export interface Catalogue {
  seed: number;
  sizes: { live: number; movies: number; series: number };
  origin: string;
  liveCategories: Record<string, unknown>[];
  movieCategories: Record<string, unknown>[];
  seriesCategories: Record<string, unknown>[];
  liveStream(index: number): Record<string, unknown>;
  movie(index: number): Record<string, unknown>;
  series(index: number): Record<string, unknown>;
  liveIndex(id: number | string): number;
  movieIndex(id: number | string): number;
  seriesIndex(id: number | string): number;
}

export interface Provider {
  url: string;
  port: number;
  username: string;
  password: string;
  catalogue: Catalogue;
  requests: LoggedRequest[];
  timeshifts: TimeshiftRequest[];
  setFaults(faults: FaultRecord | string | null): void;
  setAnswer(action: string, value: unknown): void;
  close(): Promise<void>;
}

export function startProvider(options?: ProviderOptions): Promise<Provider>;
export function createCatalogue(options?: {
  seed?: number;
  live?: number;
  movies?: number;
  series?: number;
  origin?: string;
  trailers?: boolean;
  movieContainers?: Record<number, string>;
  movieContainerPool?: string[];
}): Catalogue;
export function parseFaults(spec: string): FaultRecord;
export function m3uPieces(
  catalogue: Catalogue,
  base: string,
  username: string,
  password: string,
  options?: { plus?: boolean; output?: string },
): Generator<string>;
export function seriesInfo(catalogue: Catalogue, id: number | string): Record<string, unknown>;
export function vodInfo(catalogue: Catalogue, id: number | string): Record<string, unknown>;
/** The title pool entry `base` of a kind ("movie" or "series"): what the lists and a title database agree on. */
export function baseTitle(
  seed: number,
  kind: "movie" | "series",
  base: number,
): { title: string; region: { tag: string; lang: string }; year: number; tmdb?: number };
export const PEOPLE: readonly string[];
export const MOVIE_ID_BASE: number;
export const EPISODE_ID_BASE: number;
export function guideStyle(index: number): {
  none: boolean;
  text: "base64" | "plain" | "mixed";
  timesAsText: boolean;
  endTimestamp: boolean;
};
export function schedule(
  catalogue: Catalogue,
  index: number,
  from: number,
  to: number,
  zone: string,
): GuideProgramme[];
export function archiveDays(stream: Record<string, unknown>): number;
export const GUIDE_PAST_DAYS: number;
export const GUIDE_AHEAD_DAYS: number;
export function localText(seconds: number, zone: string): string;
export function zonedTime(
  year: number,
  month: number,
  day: number,
  hour: number,
  minute: number,
  zone: string,
): number;
