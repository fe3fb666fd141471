// The worker's side of the exchange: one job in, its messages out, in the agreed order; then
// the texts to save it kept, uploaded, sent or let go as the page asks.
import { uploadBody } from "../../foundation/native/storeBulk";
import { PREPARED_SORTS, type ListOrders } from "../sorting";
import { matchActor } from "./actorSearch";
import { performCatalogJob } from "./catalogJob";
import { TEXT_TYPE } from "./savedText";
import type {
  CatalogJobResult,
  CatalogWorkerMessage,
  HeldName,
  HeldTextRequest,
  WireGroups,
  WireResult,
  WorkerJob,
} from "./types";
import { toWire } from "./wireText";

type PostMessage = (message: CatalogWorkerMessage, transfer?: Transferable[]) => void;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/**
 * Runs the job and posts its parts as soon as they are final (the page parses them while the
 * versions are grouped here), then its end; a failure becomes the end. The texts to save go
 * into `held` as blobs (made off the page's thread, outside this heap), and the page is told:
 * a blob handed to the page costs WebKit's page thread about 10 ms a megabyte to take in.
 * Gives the step that makes and posts the orders, when the end says they follow.
 */
export async function answerCatalogJob(
  job: WorkerJob,
  post: PostMessage,
  held: Map<HeldName, Blob> = new Map(),
): Promise<(() => void) | undefined> {
  try {
    if (job.from === "actor") {
      post({ type: "actor", actor: matchActor(job) });
      return undefined;
    }
    let late: (() => ListOrders) | undefined;
    const done = await performCatalogJob(job, {
      mode: "worker",
      consume: true,
      later: (step) => (late = step),
      received: (bytes, finished) => post({ type: "received", bytes, complete: finished }),
      deliver(slices, raw) {
        // Made first, as its parts may lie in the slices' buffers, which move.
        const blob = raw && blobInPieces(raw);
        for (const part of slices) post({ type: "part", part }, [part.buffer]);
        if (blob) hold("raw", blob);
      },
      deliverGroups: (text) => hold("rawGroups", blobInPieces(piecesOf(text))),
    });
    const { message, transfer } = wireDone(done, late !== undefined);
    post(message, transfer);
    const step = late;
    return step && (() => postOrders(step));
  } catch (error) {
    held.clear();
    post({ type: "failed", error: messageOf(error) });
    return undefined;
  }

  /** The job's last step: without the orders, the page's screens only sort slower. */
  function postOrders(step: () => ListOrders) {
    let orders: ListOrders | undefined;
    try {
      orders = step();
    } catch {
      orders = undefined;
    }
    if (!orders) return post({ type: "orders" });
    const transfer = PREPARED_SORTS.map((order) => orders[order].buffer as ArrayBuffer);
    post({ type: "orders", orders }, transfer);
  }

  function hold(name: HeldName, blob: Blob) {
    held.set(name, blob);
    post({ type: "held", name });
  }
}

/** How long texts to save wait for the page after the job's end: only a page that forgot them. */
const HELD_TEXT_MS = 120_000;

/**
 * The whole of a worker's side: the first message is its job, the next ones ask for the
 * orders and the texts it kept. `close` once none is left to ask for and no request runs, or
 * when the page has not asked in time.
 */
export function catalogWorkerScope(post: PostMessage, close: () => void, heldMs = HELD_TEXT_MS) {
  const held = new Map<HeldName, Blob>();
  let first = true;
  let running = 0;
  /** The orders' step, until the page asks for them. */
  let orders: (() => void) | undefined;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const wait = () => {
    clearTimeout(timer);
    if (held.size > 0 || orders) timer = setTimeout(expire, heldMs);
  };
  const settle = () => {
    if (held.size > 0 || running > 0 || orders) return;
    clearTimeout(timer);
    close();
  };
  const expire = () => {
    held.clear();
    orders = undefined;
    post({ type: "expired" });
    close();
  };
  const makeOrders = () => {
    const step = orders;
    orders = undefined;
    step?.();
    // Their groups to save are new: the page has its time again to take them.
    wait();
    return Promise.resolve();
  };
  return (message: WorkerJob | HeldTextRequest): void => {
    running++;
    // The job is the first message, tagged by where it comes from; the requests that follow
    // are tagged by their type.
    const answer =
      first && "from" in message
        ? answerCatalogJob(message, post, held).then((step) => {
            orders = step;
            wait();
          })
        : "type" in message
          ? message.type === "orders"
            ? makeOrders()
            : answerHeldText(message, held, post)
          : Promise.resolve();
    first = false;
    void answer.finally(() => {
      running--;
      settle();
    });
  };
}

async function answerHeldText(
  request: HeldTextRequest,
  held: Map<HeldName, Blob>,
  post: PostMessage,
): Promise<void> {
  if (request.type === "orders") return;
  const { name } = request;
  const blob = held.get(name);
  held.delete(name);
  switch (request.type) {
    case "upload":
      try {
        if (!blob) throw new Error("Upload failed (no text)");
        await uploadBody(request.url, blob);
        post({ type: "uploaded", name });
      } catch (error) {
        post({ type: "uploaded", name, error: messageOf(error) || "Upload failed" });
      }
      break;
    case "send":
      post(blob ? { type: "sent", name, blob } : { type: "sent", name });
      break;
    case "release":
      break;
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

/**
 * The end with the groups' texts as bytes, and every buffer of the groups moved; `later` when
 * the orders follow.
 */
function wireDone(
  done: CatalogJobResult<string>,
  later: boolean,
): {
  message: CatalogWorkerMessage;
  transfer: Transferable[];
} {
  if (!done.changed) return { message: { type: "done", done }, transfer: [] };
  // The texts to save stay in the worker.
  const { parcel, hash, redacted, layout } = done;
  const result: WireResult = { changed: true, parcel: { ...parcel, groups: undefined }, hash };
  if (redacted !== undefined) result.redacted = redacted;
  if (layout !== undefined) result.layout = layout;
  if (later) result.later = true;
  const transfer: Transferable[] = [];
  if (parcel.groups) {
    const { keys, titles, orders, ...arrays } = parcel.groups;
    const groups: WireGroups = { ...arrays, keys: keys.map(toWire) };
    if (titles !== undefined) groups.titles = titles.map(toWire);
    for (const value of Object.values(groups) as (ArrayBufferView | ArrayBufferView[])[])
      for (const array of Array.isArray(value) ? value : [value])
        transfer.push(array.buffer as ArrayBuffer);
    if (orders) {
      groups.orders = orders;
      for (const order of PREPARED_SORTS) transfer.push(orders[order].buffer as ArrayBuffer);
    }
    result.parcel.groups = groups;
  } else delete result.parcel.groups;
  return { message: { type: "done", done: result }, transfer };
}
