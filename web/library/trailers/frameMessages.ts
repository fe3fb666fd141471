// The embedded player's message interface: what the page posts to the frame and what it reads
// back from it.

export const LISTENING_MESSAGE = JSON.stringify({
  event: "listening",
  id: "zibtv",
  channel: "widget",
});

export type TrailerCommand = "playVideo" | "pauseVideo" | "seekTo" | "setOption" | "unloadModule";

export const CAPTIONS_OFF_COMMANDS: readonly [TrailerCommand, unknown[]][] = [
  ["setOption", ["captions", "track", {}]],
  ["setOption", ["cc", "track", {}]],
  ["unloadModule", ["captions"]],
  ["unloadModule", ["cc"]],
];

export function commandMessage(func: TrailerCommand, args: readonly unknown[] = []): string {
  return JSON.stringify({ event: "command", func, args });
}

/** What one message of the frame says; empty fields say nothing. */
interface TrailerReport {
  error?: true;
  time?: number;
  state?: number;
}

interface FrameMessage {
  origin: string;
  source: unknown;
  data: unknown;
}

function parsed(data: unknown): Record<string, unknown> | null {
  let value = data;
  if (typeof data === "string") {
    try {
      value = JSON.parse(data);
    } catch {
      return null;
    }
  }
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

/** Null unless it came from an accepted origin and the frame's own window. */
export function readTrailerMessage(
  message: FrameMessage,
  frameWindow: unknown,
  origins: readonly string[],
): TrailerReport | null {
  if (!frameWindow || message.source !== frameWindow || !origins.includes(message.origin))
    return null;
  const body = parsed(message.data);
  if (!body) return null;
  const report: TrailerReport = {};
  if (body.event === "onError") report.error = true;
  const info = body.info;
  if (info !== null && typeof info === "object") {
    const { currentTime, playerState } = info as Record<string, unknown>;
    if (typeof currentTime === "number" && Number.isFinite(currentTime)) report.time = currentTime;
    if (typeof playerState === "number") report.state = playerState;
  }
  return report;
}
