// Types of the loopback YouTube stand-in for the TypeScript tests that start it.
export type TrailerPlayback = "play" | "end" | "error" | "buffer" | "never" | "wander";

export interface TrailerVideo {
  /** Status of the oEmbed check: 200, or 400, 401, 404. */
  oembed?: number;
  playback?: TrailerPlayback;
  /** Seconds; "end" plays 3 s unless given. */
  duration?: number;
  /** The oEmbed answer comes this late. */
  delayMs?: number;
  /** The oEmbed answer never comes. */
  stall?: boolean;
}

export interface TrailerCommandRecord {
  id?: string;
  kind: string;
  func?: string;
  args?: unknown[];
  /** The origin of the page that received it: the target origin it was posted to. */
  origin: string;
  from: string;
  at: number;
}

export interface TrailerRequest {
  host: "main" | "embed";
  method: string;
  path: string;
  query: string;
  headers: Record<string, string | string[] | undefined>;
}

export interface Trailers {
  origin: string;
  embedOrigin: string;
  requests: TrailerRequest[];
  commands: TrailerCommandRecord[];
  setVideo(id: string, video: TrailerVideo): void;
  setCors(on: boolean): void;
  oembedRequests(): TrailerRequest[];
  close(): Promise<void>;
}

export const PLAYBACKS: readonly TrailerPlayback[];
export function startTrailers(options?: {
  videos?: Record<string, TrailerVideo>;
  cors?: boolean;
}): Promise<Trailers>;
