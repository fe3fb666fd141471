// The update host's routes: the manifest "/app/latest.json" and the packages "/app/<file>",
// all read from one folder given at start. Names are one path component, never a way out.
import { readFile } from "node:fs/promises";
import { join } from "node:path";

const PREFIX = "/app/";
const MANIFEST = "latest.json";
// Answers in pieces of 1 MiB, so that big packages stream.
const PIECE = 1024 * 1024;

function pieces(buffer) {
  const out = [];
  for (let at = 0; at < buffer.length; at += PIECE) out.push(buffer.subarray(at, at + PIECE));
  return out;
}

function fileName(path) {
  if (!path.startsWith(PREFIX)) return null;
  let name;
  try {
    name = decodeURIComponent(path.slice(PREFIX.length));
  } catch {
    return null;
  }
  if (name === "" || name === "." || name === ".." || /[/\\\0]/.test(name)) return null;
  return name;
}

/** Routes of the update host over `folder`; `null` when the path is not theirs. */
export function updateRoutes(folder) {
  return async function route(method, path) {
    const name = fileName(path);
    if (name === null) return null;
    if (method !== "GET")
      return {
        key: "update",
        answer: { status: 405, type: "text/plain", body: [Buffer.from("method not allowed\n")] },
      };
    const key = name === MANIFEST ? "manifest" : "package";
    const body = await readFile(join(folder, name)).catch(() => null);
    if (body === null)
      return {
        key,
        answer: { status: 404, type: "text/plain", body: [Buffer.from("not found\n")] },
      };
    const type = key === "manifest" ? "application/json" : "application/octet-stream";
    return { key, answer: { type, body: pieces(body) } };
  };
}
