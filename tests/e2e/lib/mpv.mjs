// The mpv processes the program started, found by their private IPC socket, and a request on
// that socket. Their command lines hold no address (it carries the account's password): the
// address is mpv's own "path" property.
import { readdirSync, readFileSync } from "node:fs";
import { connect } from "node:net";

/** Every process's command line this user may read, as [pid, arguments]. */
export function commandLines() {
  const out = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const raw = readFileSync(`/proc/${entry}/cmdline`, "utf8");
      if (raw) out.push([Number(entry), raw.split("\0").filter((a) => a !== "")]);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return out;
}

/** The processes whose command line holds `text` anywhere. */
export function commandLinesHolding(text) {
  return commandLines().filter(([, args]) => args.some((a) => a.includes(text)));
}

/** The program's mpvs (optionally of one playback): {pid, args, socket}. */
export function programMpvs(playbackId = "") {
  const out = [];
  for (const [pid, args] of commandLines()) {
    const option = args.find((a) => a.startsWith("--input-ipc-server="));
    if (!option || !option.includes(`zibtv-mpv-${playbackId}`)) continue;
    out.push({ pid, args, socket: option.slice("--input-ipc-server=".length) });
  }
  return out;
}

/** Sends one command to mpv over its IPC socket; resolves with mpv's parsed answer. */
export function mpvCommand(socket, command, ms = 5000) {
  return new Promise((ok, fail) => {
    let text = "";
    const client = connect(socket, () =>
      client.write(JSON.stringify({ command, request_id: 77 }) + "\n"),
    );
    const timer = setTimeout(() => {
      client.destroy();
      fail(new Error("mpv did not answer"));
    }, ms);
    client.on("data", (chunk) => {
      text += chunk;
      // Events may come before the answer; the last piece may be half a line.
      const line = text
        .split("\n")
        .slice(0, -1)
        .map((l) => (l.trim() ? JSON.parse(l) : null))
        .find((a) => a?.request_id === 77);
      if (!line) return;
      clearTimeout(timer);
      client.end();
      ok(line);
    });
    client.on("error", (error) => {
      clearTimeout(timer);
      fail(error);
    });
  });
}

/** The address an mpv plays, or null while it has none (or does not answer). */
export async function mpvAddress(socket) {
  try {
    const answer = await mpvCommand(socket, ["get_property", "path"]);
    return typeof answer.data === "string" ? answer.data : null;
  } catch {
    return null;
  }
}

/** The first of the program's mpvs whose address passes `test`, or undefined. */
export async function mpvPlaying(test, playbackId = "") {
  for (const mpv of programMpvs(playbackId)) {
    const address = await mpvAddress(mpv.socket);
    if (address !== null && test(address)) return { ...mpv, address };
  }
  return undefined;
}
