// The worker's side of the exchange: one job in, its messages out, in the agreed order.
import { matchActor } from "./actorSearch";
import { performCatalogJob } from "./catalogJob";
import { TEXT_TYPE } from "./savedText";
import type {
  CatalogJobResult,
  CatalogWorkerMessage,
  WireGroups,
  WireResult,
  WorkerJob,
} from "./types";
import { toWire } from "./wireText";

export type PostMessage = (message: CatalogWorkerMessage, transfer?: Transferable[]) => void;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/**
 * Runs the job and posts its parts and its raw text as soon as they are final (the page
 * parses them while the versions are grouped here), then its end; a failure becomes the end.
 */
export async function answerCatalogJob(job: WorkerJob, post: PostMessage): Promise<void> {
  try {
    if (job.from === "actor") {
      post({ ok: true, actor: matchActor(job) });
      return;
    }
    const done = await performCatalogJob(job, {
      consume: true,
      received: (bytes, finished) => post({ received: bytes, complete: finished }),
      deliver(slices, raw) {
        // As a blob: the page's thread neither copies nor holds the huge text. It is made
        // first, as its parts may lie in the slices' buffers, which move.
        const blob = raw && blobInPieces(raw);
        for (const part of slices) post({ part }, [part.buffer]);
        if (blob) post({ raw: blob });
      },
      deliverGroups: (text) => post({ rawGroups: blobInPieces(piecesOf(text)) }),
    });
    const { message, transfer } = wireDone(done);
    post(message, transfer);
  } catch (error) {
    post({ ok: false, error: messageOf(error) });
  }
}

/** Bytes a piece of the text to save holds, at most (unless one part is larger). */
const PIECE_BYTES = 2 * 1024 * 1024;

/**
 * One blob of the parts, made of blobs of about 2 MB: some engines store a worker's blob
 * data through the page's thread, which a single blob of 100 MB would hold for a second.
 */
export function blobInPieces(parts: readonly Uint8Array<ArrayBuffer>[]): Blob {
  const pieces: Blob[] = [];
  let run: Uint8Array<ArrayBuffer>[] = [];
  let size = 0;
  const close = () => {
    if (run.length > 0) pieces.push(new Blob(run));
    run = [];
    size = 0;
  };
  for (const part of parts) {
    if (size > 0 && size + part.length > PIECE_BYTES) close();
    run.push(part);
    size += part.length;
  }
  close();
  return new Blob(pieces, { type: TEXT_TYPE });
}

/** Views of the bytes, each of at most PIECE_BYTES. */
function piecesOf(bytes: Uint8Array<ArrayBuffer>): Uint8Array<ArrayBuffer>[] {
  const pieces: Uint8Array<ArrayBuffer>[] = [];
  for (let at = 0; at < bytes.length; at += PIECE_BYTES)
    pieces.push(bytes.subarray(at, at + PIECE_BYTES));
  return pieces;
}

/** The end with the groups' texts as bytes, and every buffer of the groups moved. */
function wireDone(done: CatalogJobResult<string>): {
  message: CatalogWorkerMessage;
  transfer: Transferable[];
} {
  if (!done.changed) return { message: { ok: true, done }, transfer: [] };
  // The text to save went apart as a blob.
  const { parcel, hash, redacted, layout } = done;
  const result: WireResult = { changed: true, parcel: { ...parcel, groups: undefined }, hash };
  if (redacted !== undefined) result.redacted = redacted;
  if (layout !== undefined) result.layout = layout;
  const transfer: Transferable[] = [];
  if (parcel.groups) {
    const { keys, titles, ...arrays } = parcel.groups;
    const groups: WireGroups = { ...arrays, keys: keys.map(toWire) };
    if (titles !== undefined) groups.titles = titles.map(toWire);
    for (const value of Object.values(groups) as (ArrayBufferView | ArrayBufferView[])[])
      for (const array of Array.isArray(value) ? value : [value])
        transfer.push(array.buffer as ArrayBuffer);
    result.parcel.groups = groups;
  } else delete result.parcel.groups;
  return { message: { ok: true, done: result }, transfer };
}
