// A test page for the catalogue worker in a real browser: runs a job through the worker
// and on the page's own thread, and reports whether both gave the same result.
import { uploadsItself } from "../../../foundation/native/storeBulk";
import { workersAreOff } from "../createWorker";
import { runCatalogJob, runCatalogJobInline } from "../runCatalogJob";
import type { CatalogJob, CatalogJobResult, CatalogKind } from "../types";
import { parcelReader } from "../unpackParcel";
import { listOrders } from "../../sorting";
import type { Movie } from "../../types";
import { describeGroups } from "./describeGroups";

interface Made {
  name?: string;
  type?: string;
  terminated: boolean;
}

const made: Made[] = [];
const RealWorker = window.Worker;

/** How the page's Worker behaves from now on. */
function installWorkers(mode: "real" | "broken script" | "blocked") {
  window.Worker = class extends RealWorker {
    readonly record: Made;
    constructor(url: string | URL, options?: WorkerOptions) {
      if (mode === "blocked") throw new DOMException("blocked", "SecurityError");
      const script =
        mode === "broken script"
          ? URL.createObjectURL(
              new Blob(["throw new Error('broken');"], { type: "text/javascript" }),
            )
          : url;
      super(script, options);
      this.record = { name: options?.name, type: options?.type, terminated: false };
      made.push(this.record);
    }
    terminate() {
      this.record.terminated = true;
      super.terminate();
    }
  };
}

// Typed arrays as plain lists and fields in name order, so that two results compare as text.
const canonical = (value: unknown) =>
  JSON.stringify(value, (_, v: unknown) => {
    if (ArrayBuffer.isView(v)) return Array.from(v as Uint8Array);
    if (v === null || typeof v !== "object" || Array.isArray(v)) return v;
    const record = v as Record<string, unknown>;
    return Object.fromEntries(
      Object.keys(record)
        .sort()
        .map((k) => [k, record[k]]),
    );
  });

/** A JSON text as JSON.stringify writes it: from a worker its non-ASCII comes escaped. */
const rewritten = (text: string) => JSON.stringify(JSON.parse(text));

async function summary(result: CatalogJobResult) {
  if (!result.changed) return { compared: { hash: result.hash }, ordered: undefined };
  // A worker keeps the texts to save and sends them when asked; the page's own thread has texts.
  // It makes the orders after the end when asked, and the groups to save with them.
  const { later, ...rest } = result;
  const late = later && (await later());
  if (late) result = late.rawGroups ? { ...rest, rawGroups: late.rawGroups } : rest;
  if (uploadsItself(result.raw)) result = { ...result, raw: await result.raw.text() };
  if (uploadsItself(result.rawGroups))
    result = { ...result, rawGroups: await result.rawGroups.text() };
  const { data, groups } = await parcelReader().finish(result.parcel);
  const orders = late?.orders;
  const parcel = { ...result.parcel, slices: result.parcel.slices.map(rewritten) };
  const packed = parcel.groups;
  // Orders come from a worker alone: they must be each order's sort of the items.
  if (packed) {
    parcel.groups = {
      ...packed,
      keys: packed.keys.map(rewritten),
      titles: packed.titles?.map(rewritten),
    };
    delete parcel.groups.orders;
  }
  if (typeof result.rawGroups === "string") {
    const saved = JSON.parse(result.rawGroups) as Record<string, unknown>;
    delete saved.orders;
    result = { ...result, rawGroups: JSON.stringify(saved) };
  }
  return {
    compared: {
      result: canonical({ ...result, parcel }),
      groups: canonical(describeGroups(data.kind, data.items, groups)),
    },
    ordered: orders && canonical(orders) === canonical(listOrders(data.items as Movie[])),
  };
}

async function downloadJob(
  kind: CatalogKind,
  list: string,
  categories: string,
): Promise<CatalogJob> {
  const bytes = new Uint8Array(await (await fetch(list)).arrayBuffer());
  // Several chunks over one buffer, as a streamed body may come.
  const cut = Math.floor(bytes.length / 3);
  return {
    from: "download",
    kind,
    categories: await (await fetch(categories)).json(),
    accountInfo: kind === "live" ? null : undefined,
    chunks: [bytes.subarray(0, cut), bytes.subarray(cut)],
    owner: { username: "user", password: "pass" },
    save: true,
  };
}

async function compare(
  kind: CatalogKind,
  list: string,
  categories: string,
  mode: "real" | "broken script" | "blocked",
) {
  installWorkers(mode);
  const job = await downloadJob(kind, list, categories);
  const first = await runCatalogJob(job);
  const again = await runCatalogJob(await downloadJob(kind, list, categories));
  const inline = await runCatalogJobInline(await downloadJob(kind, list, categories));
  const [a, b, c] = await Promise.all([summary(first), summary(again), summary(inline)]);
  const same = (one: typeof a, other: typeof a) =>
    canonical(one.compared) === canonical(other.compared);
  return {
    same: same(a, c) && same(b, c),
    ordered: [a.ordered, b.ordered, c.ordered],
    slices: first.changed ? first.parcel.slices.length : 0,
    moved: job.from === "download" && job.chunks.every((chunk) => chunk.byteLength === 0),
    made: made.slice(),
    workersOff: workersAreOff(),
  };
}

async function abandon(kind: CatalogKind, list: string, categories: string) {
  installWorkers("real");
  const job = await downloadJob(kind, list, categories);
  const controller = new AbortController();
  const running = runCatalogJob(job, controller.signal);
  // Once the body has moved, the worker is at work.
  while (job.from === "download" && job.chunks[0].byteLength > 0)
    await new Promise((r) => setTimeout(r, 1));
  controller.abort();
  const outcome = await running.then(
    () => "finished",
    (error: Error) => error.name,
  );
  return { outcome, made: made.slice() };
}

Object.assign(window, { catalogWorkerPage: { compare, abandon } });
document.body.dataset.ready = "true";
