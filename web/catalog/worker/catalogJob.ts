// The catalogue job itself, the same code in the worker and on the interface thread:
// parse, normalise, group the versions, write the credential-free text, hash, pack.
import { catalogHashOfBytes } from "../cache/catalogHash";
import type { AccountInfo, Category, Movie } from "../types";
import { decodeChunks } from "../xtream/body";
import { UNEXPECTED_ANSWER } from "../xtream/errors";
import { normalizeStreams, parseSeriesList } from "../xtream/lists";
import { credentialFreeText, textOfParts } from "./catalogText";
import { versionGroupsOf, type JobOptions } from "./jobOptions";
import { listBodyChunks } from "./listBody";
import { orderParcel, packParcel, sliceItems } from "./packParcel";
import { savedGroupsText } from "./savedGroups";
import { savedJob } from "./savedJob";
import { listStreamer, type StreamedList } from "./streamedList";
import { fromWire, toWire } from "./wireText";
import type {
  CatalogData,
  CatalogJobResult,
  CatalogKind,
  DownloadJob,
  ParcelGroups,
  SavedCopyJob,
} from "./types";

export type { JobOptions } from "./jobOptions";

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

function downloadedItems(job: DownloadJob, consume: boolean): unknown[] {
  const text = decodeChunks(job.chunks);
  if (consume) job.chunks = [];
  const parsed: unknown = JSON.parse(text);
  if (!Array.isArray(parsed)) throw new Error(UNEXPECTED_ANSWER);
  return parsed;
}

/** The items read, and their slices: from a list read as it came, or from the whole body. */
function downloadedList(job: DownloadJob, options: JobOptions, streamed?: StreamedList) {
  const accountInfo = job.kind === "live" ? (job.accountInfo ?? null) : null;
  if (streamed) {
    if (options.consume) job.chunks = [];
    const { items } = streamed;
    const data = (
      job.kind === "live"
        ? { kind: "live", accountInfo, categories: job.categories, items }
        : { kind: job.kind, categories: job.categories, items }
    ) as CatalogData;
    return { data, texts: [], slices: streamed.wire };
  }
  const data = catalogData(
    job.kind,
    accountInfo,
    job.categories,
    downloadedItems(job, options.consume === true),
  );
  const texts = sliceItems(data.items);
  return { data, texts, slices: texts.map(toWire) };
}

/**
 * Everything up to the grouping, in one synchronous step: the body, its text and the text to
 * save are let go before the grouping starts, when only the items are needed.
 */
function prepareDownload(
  job: DownloadJob,
  options: JobOptions,
  streamed: StreamedList | undefined,
  slicesSent: boolean,
) {
  const list = downloadedList(job, options, streamed);
  // The page has the slices of a reading given up: the whole reading cannot stand beside them.
  if (slicesSent && !streamed) throw new Error(UNEXPECTED_ANSWER);
  const { data, texts } = list;
  let slices = list.slices;
  // A list read as it came was checked and hashed along the way.
  const cleanHash = streamed?.cleanHash;
  const text = credentialFreeText(
    data,
    texts,
    slices,
    job.owner,
    streamed ? cleanHash !== undefined : undefined,
  );
  const hash = cleanHash ?? catalogHashOfBytes(text.parts);
  if (hash === job.shown) return { unchanged: { changed: false, hash } as const };
  const result: CatalogJobResult<string> & { changed: true } = {
    changed: true,
    parcel: { kind: data.kind, categories: data.categories, slices: [] },
    hash,
  };
  if (job.save) result.redacted = text.removed;
  const layout = job.save ? text.layout : undefined;
  if (options.deliver) {
    options.deliver(slicesSent ? [] : slices, job.save ? text.parts : undefined);
    slices = [];
  } else if (job.save) result.raw = textOfParts(text.parts);
  return { result, data, slices, layout };
}

async function downloadJob(
  job: DownloadJob,
  options: JobOptions,
): Promise<CatalogJobResult<string>> {
  let streamed: StreamedList | undefined;
  let slicesSent = false;
  if (job.bodyUrl !== undefined) {
    // With nothing on screen that the list could turn out to equal, each slice goes out as soon
    // as it is made, for the page to parse while the rest of the body comes (a copy: the text
    // to save is made of the same bytes).
    const { deliver } = options;
    const onSlice =
      deliver && job.shown === undefined
        ? (wire: Uint8Array<ArrayBuffer>) => {
            slicesSent = true;
            deliver([wire.slice()], undefined);
          }
        : undefined;
    // Read as it comes where nothing else waits for this thread; on the interface thread the
    // pieces would hold it up while the body streams in.
    const streamer = options.mode === "inline" ? undefined : listStreamer(job, onSlice);
    job.chunks = await listBodyChunks({ ...job, bodyUrl: job.bodyUrl }, options, streamer?.push);
    streamed = streamer?.end();
  }
  const prepared = prepareDownload(job, options, streamed, slicesSent);
  if (prepared.unchanged) return prepared.unchanged;
  const { result, data, slices, layout } = prepared;
  const groups = streamed ? streamed.groups() : await versionGroupsOf(data, options);
  result.parcel = packParcel(data, groups, slices.map(fromWire));
  // Groups kept beside a copy must describe its very items, in a text laid out from its
  // slices: none when redaction went through the text. They hold the orders, so that a
  // restart has them too.
  const saveGroups =
    layout && result.parcel.groups
      ? (packed: ParcelGroups) => {
          const text = savedGroupsText(packed, result.hash, data.items.length);
          if (options.deliverGroups) options.deliverGroups(text);
          else result.rawGroups = fromWire(text);
        }
      : undefined;
  if (saveGroups) result.layout = layout;
  orderParcel(data, result.parcel, options, saveGroups);
  return result;
}

/** Runs a saved-copy or download job to its result; failures reject with their message. */
export function performCatalogJob(
  job: SavedCopyJob | DownloadJob,
  options: JobOptions = {},
): Promise<CatalogJobResult<string>> {
  return job.from === "saved" ? savedJob(job, options) : downloadJob(job, options);
}
