// The imported list as the program saved it: its own store file, the text sealed with a key
// kept in the program's protected form. Opened here the way the page opens it, the key turned
// back by the program's own unprotect command.
import { readFile } from "node:fs/promises";
import { webcrypto } from "node:crypto";
import { filesUnder } from "./programRuns.mjs";

export const PLAYLIST_FILE = "zibtv-playlist.bin";
const LABEL = "zibtv-playlist/1";

/** The saved list's file under the configuration folder, or undefined. */
export async function playlistFile(configDir) {
  return (await filesUnder(configDir)).find((file) => file.endsWith(`/${PLAYLIST_FILE}`));
}

/** The saved list ({streams, categories, origin?}), or undefined while there is none. */
export async function savedPlaylist(program, configDir) {
  const file = await playlistFile(configDir);
  if (!file) return undefined;
  const saved = JSON.parse(await readFile(file, "utf8")).playlist;
  if (saved?.version !== 1 || typeof saved.data !== "string") return undefined;
  const opened = await program.invoke("unprotect_secrets", { texts: [saved.key] });
  if (!opened.ok || typeof opened.value[0] !== "string") return undefined;
  const key = await webcrypto.subtle.importKey(
    "raw",
    Buffer.from(opened.value[0], "base64"),
    "AES-GCM",
    false,
    ["decrypt"],
  );
  // Segments one a line, each with its own nonce (the first one's, counted on) and label.
  const first = Buffer.from(saved.iv, "base64");
  const segments = saved.data.split("\n");
  let text = "";
  for (const [index, segment] of segments.entries()) {
    const iv = Buffer.from(first);
    iv.writeUInt32BE((iv.readUInt32BE(8) + index) >>> 0, 8);
    const last = index === segments.length - 1 ? " last" : "";
    const plain = await webcrypto.subtle.decrypt(
      { name: "AES-GCM", iv, additionalData: new TextEncoder().encode(`${LABEL} ${index}${last}`) },
      key,
      Buffer.from(segment, "base64"),
    );
    text += new TextDecoder().decode(plain);
  }
  // A head line, then the channels in lists, one JSON text a line.
  const [head, ...lines] = text.split("\n").filter(Boolean);
  return { ...JSON.parse(head), streams: lines.flatMap((line) => JSON.parse(line)) };
}
