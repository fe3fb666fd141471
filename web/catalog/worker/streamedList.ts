// Reading a downloaded list while its body still arrives: its items are cut into pieces at the
// list's own commas, each piece parsed and normalised, cut again into the parcel's slices and
// filed into the version groups, so that little is left to do when the last byte comes. The
// result is what reading the whole body at once gives; a body this cannot follow with
// certainty (not a plain list, or a piece that does not parse) is left to that reading.
import type { Movie, Series } from "../types";
import {
  movieVersionGrouping,
  seriesVersionGrouping,
  type VersionGroupingRun,
} from "../versionGroups";
import { normalizeStreamsInPlace, seriesListReader } from "../xtream/lists";
import { SLICE_SIZE } from "./constants";
import type { CatalogVersionGroups } from "./packParcel";
import { isSpace, itemCutter } from "./savedSlices";
import { cleanTextHasher } from "./catalogText";
import type { CatalogData, DownloadJob } from "./types";
import { decodeBytes, toWire } from "./wireText";

const onlySpace = (bytes: Uint8Array) => bytes.every(isSpace);

export interface StreamedList {
  items: unknown[];
  /** The hash of the text to save when no credential may occur in it (see cleanTextHasher). */
  cleanHash: string | undefined;
  /** The slices of SLICE_SIZE items in wire form (their texts were searched on the way). */
  wire: Uint8Array<ArrayBuffer>[];
  /** Ends the grouping filed along the way; none for live and an empty series list. */
  groups(): CatalogVersionGroups | undefined;
}

interface ListStreamer {
  /** The body's next bytes, in order. */
  push(chunk: Uint8Array): void;
  /** At the body's end: the list read, or none when it must be read whole. */
  end(): StreamedList | undefined;
}

/** `onSlice` gets each slice in wire form as soon as it is made. */
export function listStreamer(
  job: DownloadJob,
  onSlice?: (wire: Uint8Array<ArrayBuffer>) => void,
): ListStreamer {
  const { kind, categories } = job;
  const accountInfo = kind === "live" ? (job.accountInfo ?? null) : undefined;
  const frame = { kind, categories, accountInfo } as Omit<CatalogData, "items">;
  const text = cleanTextHasher(frame, job.owner);
  let items: unknown[] = [];
  let wire: Uint8Array<ArrayBuffer>[] = [];
  let sliced = 0;
  let doubt = false;
  const readSeries = kind === "series" ? seriesListReader() : undefined;
  let run: VersionGroupingRun<CatalogVersionGroups> | undefined;

  const grouping = () =>
    (run ??= (
      kind === "movies"
        ? movieVersionGrouping(items as Movie[], categories)
        : seriesVersionGrouping(items as Series[], categories)
    ) as VersionGroupingRun<CatalogVersionGroups>);

  const slice = (to: number) => {
    const json = JSON.stringify(items.slice(sliced, to));
    const bytes = toWire(json);
    wire.push(bytes);
    text.add(json, bytes);
    sliced = to;
    onSlice?.(bytes);
  };

  const onPiece = (bytes: Uint8Array) => {
    if (doubt) return;
    const piece = JSON.parse(decodeBytes(bytes)) as unknown[];
    const before = items.length;
    if (readSeries) readSeries(piece, items as Series[]);
    else {
      normalizeStreamsInPlace(piece);
      for (let i = 0; i < piece.length; i++) items.push(piece[i]);
    }
    if (kind !== "live" && items.length > before) grouping().file(items.length - before);
    while (items.length - sliced >= SLICE_SIZE) slice(sliced + SLICE_SIZE);
  };

  const cutter = itemCutter(SLICE_SIZE, onPiece, undefined, "top");
  const guard = (step: () => void) => {
    if (doubt) return;
    try {
      step();
    } catch {
      // Left to the whole reading, which fails with its own message if it fails.
      doubt = true;
      items = [];
      wire = [];
      run = undefined;
    }
  };
  return {
    push: (chunk) => guard(() => cutter.push(chunk)),
    end() {
      guard(() => {
        const frame = cutter.end();
        // Nothing but the list itself.
        if ("whole" in frame || !onlySpace(frame.before) || !onlySpace(frame.after))
          throw new Error("not a plain list");
        if (items.length > sliced) slice(items.length);
      });
      if (doubt) return undefined;
      const list = { items, wire, cleanHash: text.end() };
      return {
        ...list,
        groups() {
          if (kind === "live" || (kind === "series" && items.length === 0)) return undefined;
          const finished = grouping();
          finished.step(Infinity);
          return finished.result();
        },
      };
    },
  };
}
