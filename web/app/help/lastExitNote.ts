// The Android host's note about the last unexpected end, read field by field: whatever is
// malformed is dropped, and a note without a valid kind or time is no note.

interface LastExitMemory {
  heapUsedMb?: number;
  heapMaxMb?: number;
  memoryClassMb?: number;
  largeMemoryClassMb?: number;
  systemFreeMb?: number;
  systemTotalMb?: number;
  lowRam?: boolean;
  systemLow?: boolean;
}

interface LastExitError {
  type: string;
  message?: string;
  thread?: string;
  frames: string[];
  cause?: string;
}

export interface LastExitPlayback {
  live: boolean;
  playedSec?: number;
  dropped?: number;
  trimLevel?: number;
  width?: number;
  height?: number;
  fps?: number;
  bitDepth?: number;
  bitrate?: number;
  audioChannels?: number;
  bufferCapMb?: number;
  mime?: string;
  codecs?: string;
  hdr?: string;
  videoDecoder?: string;
  audioDecoder?: string;
  audioMime?: string;
}

interface LastExitPlayerError {
  code: string;
  message?: string;
  detail?: string;
  cause?: string;
  at?: number;
  recovered: boolean;
}

export interface LastExitNote {
  kind: "crash" | "killed";
  at: number;
  app: { version: string; android: string; sdk: number; model: string };
  memory?: LastExitMemory;
  error?: LastExitError;
  playback?: LastExitPlayback;
  playerError?: LastExitPlayerError;
}

type Fields = Record<string, unknown>;

const MAX_FRAMES = 12;

function record(value: unknown): Fields | null {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : null;
}

function cut(value: unknown, length: number): string {
  return typeof value === "string" ? Array.from(value).slice(0, length).join("") : "";
}

function count(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : undefined;
}

function flag(value: unknown): boolean | undefined {
  return typeof value === "boolean" ? value : undefined;
}

/** Copies only the fields that have a value, so an absent one stays absent. */
function compact<T extends object>(fields: T): T {
  const out: Fields = {};
  for (const [name, value] of Object.entries(fields)) {
    if (value !== undefined && value !== "") out[name] = value;
  }
  return out as T;
}

function texts<K extends string>(
  from: Fields,
  limits: Record<K, number>,
): Partial<Record<K, string>> {
  const out: Partial<Record<K, string>> = {};
  for (const name of Object.keys(limits) as K[]) out[name] = cut(from[name], limits[name]);
  return out;
}

function numbers<K extends string>(from: Fields, names: readonly K[], keepZero: boolean) {
  const out: Partial<Record<K, number>> = {};
  for (const name of names) {
    const value = count(from[name]);
    out[name] = value === 0 && !keepZero ? undefined : value;
  }
  return out;
}

function readMemory(value: unknown): LastExitMemory | undefined {
  const m = record(value);
  if (!m) return undefined;
  const sizes = ["heapUsedMb", "heapMaxMb", "memoryClassMb", "largeMemoryClassMb"] as const;
  const system = ["systemFreeMb", "systemTotalMb"] as const;
  return compact({
    ...numbers(m, [...sizes, ...system], true),
    lowRam: flag(m.lowRam),
    systemLow: flag(m.systemLow),
  });
}

function readError(value: unknown): LastExitError | undefined {
  const e = record(value);
  const type = e ? cut(e.type, 120) : "";
  if (!e || !type) return undefined;
  const frames = Array.isArray(e.frames)
    ? e.frames.slice(0, MAX_FRAMES).map((frame) => cut(frame, 160))
    : [];
  return { ...compact(texts(e, { message: 300, thread: 40, cause: 240 })), type, frames };
}

function readPlayback(value: unknown): LastExitPlayback | undefined {
  const p = record(value);
  if (!p) return undefined;
  const measured = [
    "width",
    "height",
    "fps",
    "bitDepth",
    "bitrate",
    "audioChannels",
    "bufferCapMb",
  ];
  return compact({
    live: flag(p.live) ?? false,
    ...numbers(p, ["playedSec", "dropped", "trimLevel"] as const, true),
    ...(numbers(p, measured, false) as Partial<LastExitPlayback>),
    ...texts(p, {
      mime: 40,
      codecs: 40,
      hdr: 20,
      videoDecoder: 80,
      audioDecoder: 80,
      audioMime: 40,
    }),
  });
}

function readPlayerError(value: unknown): LastExitPlayerError | undefined {
  const e = record(value);
  const code = e ? cut(e.code, 60) : "";
  if (!e || !code) return undefined;
  return {
    ...compact({
      ...texts(e, { message: 300, detail: 300, cause: 240 }),
      at: count(e.at),
    }),
    code,
    recovered: flag(e.recovered) ?? false,
  };
}

/** The answer of the host's `lastExit`; null when it holds no usable note. */
export function readLastExitNote(answer: unknown): LastExitNote | null {
  const note = record(record(answer)?.note);
  if (!note) return null;
  const { kind, at } = note;
  if (kind !== "crash" && kind !== "killed") return null;
  if (typeof at !== "number" || !Number.isFinite(at) || at <= 0) return null;
  const app = record(note.app) ?? {};
  return compact<LastExitNote>({
    kind,
    at,
    app: {
      version: cut(app.version, 24),
      android: cut(app.android, 16),
      sdk: count(app.sdk) ?? 0,
      model: cut(app.model, 48),
    },
    memory: readMemory(note.memory),
    error: readError(note.error),
    playback: readPlayback(note.playback),
    playerError: readPlayerError(note.playerError),
  });
}
