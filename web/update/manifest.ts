// Reads the update manifest: what it offers this device, or nothing. Every field comes from
// a host we do not control, so each one is checked before it is used.
import type { AndroidUpdateEntry, DesktopUpdateEntry } from "./updateStore";
import { isVersionText } from "./version";

/** Which entry this device takes: the desktop installer kind, or the device's ABIs in order. */
export type UpdateTarget = { kind: string } | { abis: readonly string[] };

interface ManifestOffer {
  version: string;
  notes: Record<string, string>;
  entry: DesktopUpdateEntry | AndroidUpdateEntry;
}

type Fields = Record<string, unknown>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function ownField(record: Fields | undefined, key: string): unknown {
  return record && Object.hasOwn(record, key) ? record[key] : undefined;
}

// A name goes into an address as one encoded component; one that cannot be encoded (a lone
// surrogate) is no name.
function isFileName(value: unknown): value is string {
  if (typeof value !== "string" || value === "") return false;
  try {
    encodeURIComponent(value);
    return true;
  } catch {
    return false;
  }
}

const isText = (value: unknown): value is string => typeof value === "string" && value !== "";

function desktopEntry(value: unknown): DesktopUpdateEntry | null {
  if (!isRecord(value) || !isFileName(value.file) || !isText(value.signature)) return null;
  return { file: value.file, signature: value.signature };
}

function androidEntry(
  android: Fields | undefined,
  abis: readonly string[],
): AndroidUpdateEntry | null {
  const abi = abis.find((name) => ownField(android, name) !== undefined);
  const value = abi === undefined ? undefined : ownField(android, abi);
  if (!isRecord(value) || !isFileName(value.file) || !isText(value.sha256)) return null;
  return { file: value.file, sha256: value.sha256 };
}

function textNotes(notes: Fields | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [language, text] of Object.entries(notes ?? {})) {
    if (typeof text === "string") out[language] = text;
  }
  return out;
}

const optionalRecord = (value: unknown): value is Fields | undefined =>
  value === undefined || isRecord(value);

/** Throws when the body is not a JSON object; null when it offers this device nothing. */
export function manifestOffer(data: unknown, target: UpdateTarget): ManifestOffer | null {
  if (!isRecord(data)) throw new Error("Invalid update manifest");
  const { version, notes, desktop, android } = data;
  if (!isVersionText(version)) return null;
  if (!optionalRecord(notes) || !optionalRecord(desktop) || !optionalRecord(android)) return null;
  const entry =
    "kind" in target
      ? desktopEntry(ownField(desktop, target.kind))
      : androidEntry(android, target.abis);
  return entry ? { version, notes: textNotes(notes), entry } : null;
}
