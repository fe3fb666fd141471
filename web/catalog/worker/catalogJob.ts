// The catalogue job itself, the same code in the worker and on the interface thread:
// parse, normalise, group the versions, write the credential-free text, hash, pack.
import { catalogHash, savedCopyHash } from "../cache/catalogHash";
import type { AccountInfo, Category, Movie, Series } from "../types";
import {
  groupMovieVersions,
  groupMovieVersionsInSlices,
  groupSeriesVersions,
  groupSeriesVersionsInSlices,
} from "../versionGroups";
import { validTimeZone } from "../xtream/addresses";
import { decodeChunks } from "../xtream/body";
import { UNEXPECTED_ANSWER } from "../xtream/errors";
import { normalizeCategories, normalizeStreams, parseSeriesList } from "../xtream/lists";
import { isObject } from "../xtream/values";
import { UNREADABLE_COPY } from "./constants";
import { credentialFreeText } from "./catalogText";
import { savedTextOf } from "./savedText";
import { packParcel, sliceItems, type CatalogVersionGroups } from "./packParcel";
import type {
  CatalogData,
  CatalogJobResult,
  CatalogKind,
  DownloadJob,
  SavedCopyJob,
} from "./types";

export interface JobOptions {
  /** Group in slices with pauses between (on the interface thread). */
  sliced?: boolean;
  /** Stops a sliced grouping at its next pause. */
  signal?: AbortSignal;
  /**
   * Takes the slices and the text to save as soon as they are final, before the grouping;
   * the result then carries neither.
   */
  deliver?: (slices: string[], raw: string | undefined) => void;
  /** The job is the caller's own copy: its body and text may be let go once read. */
  consume?: boolean;
}

/** Films, and series with at least one item, have version groups. */
export async function versionGroupsOf(
  data: CatalogData,
  options: JobOptions = {},
): Promise<CatalogVersionGroups | undefined> {
  if (data.kind === "movies")
    return options.sliced
      ? groupMovieVersionsInSlices(data.items, data.categories, { signal: options.signal })
      : groupMovieVersions(data.items, data.categories);
  if (data.kind === "series" && data.items.length > 0)
    return options.sliced
      ? groupSeriesVersionsInSlices(data.items, data.categories, { signal: options.signal })
      : groupSeriesVersions(data.items, data.categories);
  return undefined;
}

function catalogData(
  kind: CatalogKind,
  accountInfo: AccountInfo | null,
  categories: Category[],
  items: unknown[],
): CatalogData {
  if (kind === "live") return { kind, accountInfo, categories, items: normalizeStreams(items) };
  if (kind === "movies") return { kind, categories, items: normalizeStreams<Movie>(items) };
  return { kind, categories, items: parseSeriesList(items) };
}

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

function savedData(job: SavedCopyJob, raw: string): CatalogData {
  const value: unknown = JSON.parse(raw);
  if (
    !isObject(value) ||
    value.kind !== job.kind ||
    !Array.isArray(value.categories) ||
    !Array.isArray(value.items)
  )
    throw new Error(UNREADABLE_COPY);
  const categories = normalizeCategories(value.categories);
  if (job.kind === "live")
    return {
      kind: "live",
      accountInfo: savedAccountInfo(value.accountInfo),
      categories,
      items: normalizeStreams(value.items),
    };
  if (job.kind === "movies")
    return { kind: "movies", categories, items: normalizeStreams<Movie>(value.items) };
  if (!value.items.every(isSavedSeries)) throw new Error(UNREADABLE_COPY);
  return { kind: "series", categories, items: value.items };
}

function downloadedItems(job: DownloadJob, consume: boolean): unknown[] {
  const text = decodeChunks(job.chunks);
  if (consume) job.chunks = [];
  const parsed: unknown = JSON.parse(text);
  if (!Array.isArray(parsed)) throw new Error(UNEXPECTED_ANSWER);
  return parsed;
}

function readSaved(job: SavedCopyJob, raw: string) {
  return { data: savedData(job, raw), hash: savedCopyHash(raw, job.redacted === true) };
}

async function savedJob(job: SavedCopyJob, options: JobOptions): Promise<CatalogJobResult<string>> {
  // The text is let go before the grouping: only the parsed items live on.
  const { data, hash } = readSaved(job, await savedTextOf(job, options.signal));
  if (options.consume) job.raw = undefined;
  let slices = sliceItems(data.items);
  if (options.deliver) {
    options.deliver(slices, undefined);
    slices = [];
  }
  const groups = await versionGroupsOf(data, options);
  return { changed: true, parcel: packParcel(data, groups, slices), hash };
}

/**
 * Everything up to the grouping, in one synchronous step: the body, its text and the text to
 * save are let go before the grouping starts, when only the items are needed.
 */
function prepareDownload(job: DownloadJob, options: JobOptions) {
  const accountInfo = job.kind === "live" ? (job.accountInfo ?? null) : null;
  const data = catalogData(
    job.kind,
    accountInfo,
    job.categories,
    downloadedItems(job, options.consume === true),
  );
  let slices = sliceItems(data.items);
  const text = credentialFreeText(data, slices, job.owner);
  const hash = catalogHash(text.raw);
  if (hash === job.shown) return { unchanged: { changed: false, hash } as const };
  const result: CatalogJobResult<string> & { changed: true } = {
    changed: true,
    parcel: { kind: data.kind, categories: data.categories, slices: [] },
    hash,
  };
  if (job.save) result.redacted = text.removed;
  if (options.deliver) {
    options.deliver(slices, job.save ? text.raw : undefined);
    slices = [];
  } else if (job.save) result.raw = text.raw;
  return { result, data, slices };
}

async function downloadJob(
  job: DownloadJob,
  options: JobOptions,
): Promise<CatalogJobResult<string>> {
  const prepared = prepareDownload(job, options);
  if (prepared.unchanged) return prepared.unchanged;
  const { result, data, slices } = prepared;
  const groups = await versionGroupsOf(data, options);
  result.parcel = packParcel(data, groups, slices);
  return result;
}

/** Runs a saved-copy or download job to its result; failures reject with their message. */
export function performCatalogJob(
  job: SavedCopyJob | DownloadJob,
  options: JobOptions = {},
): Promise<CatalogJobResult<string>> {
  return job.from === "saved" ? savedJob(job, options) : downloadJob(job, options);
}
