// Reading a saved copy as its bytes arrive: each slice of items is parsed, checked and handed
// on while the rest is still on its way, and in a worker the films and series are filed into
// their version groups slice by slice. A copy written by this program is in wire form and
// already normal, so its slices go on as the very bytes that came; any other slice is
// written anew. A copy saved with its version groups is not parsed here at all: its slices
// are cut where its layout says, and its hash decides whether the groups belong to it.
import { catalogHasher, markedHash } from "../cache/catalogHash";
import type { Category, Movie, Series } from "../types";
import {
  movieVersionGrouping,
  seriesVersionGrouping,
  type VersionGroupingRun,
} from "../versionGroups";
import { validTimeZone } from "../xtream/addresses";
import { normalizeCategories, normalizeStreamsInPlace } from "../xtream/lists";
import { isObject } from "../xtream/values";
import { versionGroupsOf, type JobOptions } from "./jobOptions";
import { SLICE_SIZE, UNREADABLE_COPY } from "./constants";
import { orderParcel, packParcel, type CatalogVersionGroups } from "./packParcel";
import { isTextLayout } from "./textLayout";
import { itemCutter, layoutCutter, type CopyFrame, type ItemCutter } from "./savedSlices";
import { readSavedGroups } from "./savedGroups";
import { savedChunksOf, textChunks } from "./savedText";
import type { AccountInfo } from "../types";
import type { CatalogData, CatalogJobResult, Parcel, SavedCopyJob } from "./types";
import { decodeBytes, fromWire, isAscii, toWire } from "./wireText";
import { decodeChunks } from "../xtream/body";

const asciiDecoder = new TextDecoder("latin1");
const utf8 = new TextDecoder();
const decode = decodeBytes;

/** The account details of a saved copy, or none when they do not look like ours. */
function savedAccountInfo(value: unknown): AccountInfo | null {
  if (!isObject(value) || typeof value.status !== "string") return null;
  const info: AccountInfo = {
    status: value.status,
    exp_date: value.exp_date,
    is_trial: value.is_trial,
    active_cons: value.active_cons,
    max_connections: value.max_connections,
    allowed_output_formats: value.allowed_output_formats,
  };
  const zone = validTimeZone(value.timezone);
  if (zone !== undefined) info.timezone = zone;
  return info;
}

// Saved series were read by the series reader before they were saved; a damaged file
// must still not put records without an id or a name into the catalogue.
const isSavedSeries = (item: unknown): item is Series =>
  isObject(item) && Number.isSafeInteger(item.series_id) && typeof item.name === "string";

/** The top object around the list, with the list left empty; checked as a copy of `kind`. */
function frameOf(job: SavedCopyJob, text: string) {
  const value: unknown = JSON.parse(text);
  if (
    !isObject(value) ||
    value.kind !== job.kind ||
    !Array.isArray(value.categories) ||
    !Array.isArray(value.items) ||
    value.items.length > 0
  )
    throw new Error(UNREADABLE_COPY);
  return { categories: normalizeCategories(value.categories), accountInfo: value.accountInfo };
}

/** The hash of the whole text: over its bytes while they are ASCII, else over its code units. */
function copyHash() {
  const hash = catalogHasher();
  let text: TextDecoder | undefined;
  return {
    add(chunk: Uint8Array) {
      if (!text && isAscii(chunk)) hash.addBytes(chunk);
      else hash.addText((text ??= new TextDecoder()).decode(chunk, { stream: true }));
    },
    digest() {
      if (text) hash.addText(text.decode());
      return hash.digest();
    },
  };
}

/** Every byte of the copy through the cutter, as it comes: the frame and the hash. */
async function cutThrough(job: SavedCopyJob, options: JobOptions, cutter: ItemCutter) {
  const hash = copyHash();
  const chunks = savedChunksOf(job, options.signal);
  if (options.consume) job.raw = undefined;
  for await (const chunk of chunks) {
    hash.add(chunk);
    cutter.push(chunk);
  }
  const frame: CopyFrame = cutter.end();
  return { frame, hash: hash.digest() };
}

type Run = VersionGroupingRun<CatalogVersionGroups>;

/** The version grouping started as soon as the categories are known (worker only). */
function earlyGrouping(job: SavedCopyJob, items: unknown[], options: JobOptions) {
  let frame: { text: string; categories: Category[] } | undefined;
  let run: Run | undefined;
  return {
    listStarts(before: Uint8Array) {
      if (options.mode === "inline" || job.kind === "live") return;
      // As the program writes them, nothing follows the list.
      const text = decode(before) + "[]}";
      try {
        frame = { text, categories: frameOf(job, text).categories };
      } catch {
        return;
      }
      run = (
        job.kind === "movies"
          ? movieVersionGrouping(items as Movie[], frame.categories)
          : seriesVersionGrouping(items as Series[], frame.categories)
      ) as Run;
    },
    filed: (count: number) => run?.file(count),
    /** The groups when the grouping could start early and the frame is the one it assumed. */
    finish(text: string): CatalogVersionGroups | undefined {
      if (!run || !frame || frame.text !== text || items.length === 0) return undefined;
      run.step(Infinity);
      return run.result();
    },
    categories: (text: string) => (frame?.text === text ? frame.categories : undefined),
  };
}

type SavedGroups = NonNullable<SavedCopyJob["groups"]>;

/** The groups saved with the copy, when they can stand for its grouping. */
function trustedGroups(job: SavedCopyJob): SavedGroups | undefined {
  const { groups } = job;
  if (!groups || job.redacted === true || job.kind === "live") return undefined;
  return isTextLayout(groups.layout) ? groups : undefined;
}

/** The text of the saved groups, or none when it cannot be read. */
async function savedGroupsTextOf(groups: SavedGroups, signal?: AbortSignal) {
  const pieces: Uint8Array[] = [];
  try {
    for await (const piece of textChunks(groups.raw, groups.bodyUrl, signal)) pieces.push(piece);
  } catch {
    return undefined;
  }
  return decodeChunks(pieces);
}

export async function savedJob(
  job: SavedCopyJob,
  options: JobOptions,
): Promise<CatalogJobResult<string>> {
  const saved = trustedGroups(job);
  if (saved) return trustedJob(job, options, saved);
  const items: unknown[] = [];
  const kept: Uint8Array<ArrayBuffer>[] = [];
  const early = earlyGrouping(job, items, options);

  const onSlice = (bytes: Uint8Array) => {
    const ascii = isAscii(bytes);
    const parsed = JSON.parse(ascii ? asciiDecoder.decode(bytes) : utf8.decode(bytes)) as unknown[];
    let normal = true;
    if (job.kind === "series") {
      if (!parsed.every(isSavedSeries)) throw new Error(UNREADABLE_COPY);
    } else normal = normalizeStreamsInPlace(parsed);
    const part =
      ascii && normal ? (bytes as Uint8Array<ArrayBuffer>) : toWire(JSON.stringify(parsed));
    if (options.deliver) options.deliver([part], undefined);
    else kept.push(part);
    for (let i = 0; i < parsed.length; i++) items.push(parsed[i]);
    early.filed(parsed.length);
  };

  const { frame, hash } = await cutThrough(
    job,
    options,
    itemCutter(SLICE_SIZE, onSlice, early.listStarts),
  );
  // A text without a list fails with the parser's message, or as no copy of this kind.
  const text =
    "whole" in frame ? decode(frame.whole) : decode(frame.before) + "[]" + decode(frame.after);
  const { categories, accountInfo } = frameOf(job, text);
  const data = dataOf(job, early.categories(text) ?? categories, accountInfo, items);
  const groups = early.finish(text) ?? (await versionGroupsOf(data, options));
  const parcel = packParcel(data, groups, kept.map(fromWire));
  orderParcel(data, parcel, options);
  return { changed: true, parcel, hash: markedHash(hash, job.redacted === true) };
}

/**
 * A copy with its groups saved beside it: the slices are cut where the layout puts them and go
 * on unparsed, and the saved groups stand for the grouping. This holds only for the very text
 * the groups were made for, a copy this program wrote from normal items: a copy whose hash is
 * another, or whose groups cannot be read, fails. (The page checks that the groups cover
 * exactly the items it parsed.)
 */
async function trustedJob(
  job: SavedCopyJob,
  options: JobOptions,
  saved: SavedGroups,
): Promise<CatalogJobResult<string>> {
  // Read meanwhile: they are needed only at the end.
  const groupsText = savedGroupsTextOf(saved, options.signal);
  const kept: Uint8Array<ArrayBuffer>[] = [];
  const onSlice = (bytes: Uint8Array) => {
    // Only texts hold other bytes than ASCII: escaping them leaves the same JSON.
    const part = isAscii(bytes) ? (bytes as Uint8Array<ArrayBuffer>) : toWire(utf8.decode(bytes));
    if (options.deliver) options.deliver([part], undefined);
    else kept.push(part);
  };
  const cut = await cutThrough(job, options, layoutCutter(saved.layout, onSlice));
  const frame = cut.frame as Extract<CopyFrame, { before: Uint8Array }>;
  const { categories } = frameOf(job, decode(frame.before) + "[]" + decode(frame.after));
  const digest = cut.hash;
  const kind = job.kind === "movies" ? "movies" : "series";
  const text = await groupsText;
  if (text === undefined) throw new Error(UNREADABLE_COPY);
  const groups = readSavedGroups(text, kind, digest);
  const parcel: Parcel = { kind, categories, slices: kept.map(fromWire) };
  if (groups) parcel.groups = groups;
  return { changed: true, parcel, hash: digest };
}

function dataOf(
  job: SavedCopyJob,
  categories: Category[],
  accountInfo: unknown,
  items: unknown[],
): CatalogData {
  if (job.kind === "live")
    return {
      kind: "live",
      accountInfo: savedAccountInfo(accountInfo),
      categories,
      items: items as never,
    };
  if (job.kind === "movies") return { kind: "movies", categories, items: items as Movie[] };
  return { kind: "series", categories, items: items as Series[] };
}
