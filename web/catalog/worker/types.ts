// What crosses between the page and a catalogue job: the job, its result and the parcel
// that carries a catalogue back in slices and typed arrays.
import type { CatalogKind } from "../cache/catalogFiles";
import type { CredentialOwner } from "../cache/redact";
import type { AccountInfo, Category, LiveStream, Movie, Series } from "../types";
import type { ActorJob } from "./actorSearch";
import type { SelfUploadingText } from "../../foundation/native/storeBulk";
import type { TextLayout } from "./textLayout";
import type { ListOrders } from "../sorting";

export type { TextLayout } from "./textLayout";

export type { CatalogKind } from "../cache/catalogFiles";

/** One kind of catalogue. */
export type CatalogData =
  | { kind: "live"; accountInfo: AccountInfo | null; categories: Category[]; items: LiveStream[] }
  | { kind: "movies"; categories: Category[]; items: Movie[] }
  | { kind: "series"; categories: Category[]; items: Series[] };

/** A catalogue text to save or read back: JSON, as a text, its UTF-8 bytes or a blob of them. */
type SavedText = string | Uint8Array | Blob;

/** A saved copy to read back: its text, or the one-time address that streams it. */
export interface SavedCopyJob {
  from: "saved";
  kind: CatalogKind;
  raw?: SavedText;
  bodyUrl?: string;
  /** The copy lacks texts that redaction removed: its hash must never match a download. */
  redacted?: boolean;
  /**
   * The version groups saved with the copy (see savedGroups): their text or its address, and
   * where the copy's slices lie in it.
   */
  groups?: { raw?: SavedText; bodyUrl?: string; layout: TextLayout };
}

/** A downloaded list to parse. */
export interface DownloadJob {
  from: "download";
  kind: CatalogKind;
  categories: Category[];
  /** Live only. */
  accountInfo?: AccountInfo | null;
  /** The body's bytes; moved into the worker, unusable afterwards. */
  chunks: Uint8Array[];
  /** Instead of `chunks`: the one-time address the job reads the body from. */
  bodyUrl?: string;
  /** The body's announced length, for the progress, and the time its reading may take. */
  total?: number;
  timeoutMs?: number;
  /** Only to remove its credentials from the text to save. */
  owner: CredentialOwner;
  /** The hash of the catalogue now on screen. */
  shown?: string;
  /** Whether the credential-free text is wanted. */
  save: boolean;
}

export type CatalogJob = SavedCopyJob | DownloadJob;

/** Everything a worker may be sent. */
export type WorkerJob = CatalogJob | ActorJob;

/** `Text` is how the text to save comes: a job's own text, or bytes from `runCatalogJob`. */
export type CatalogJobResult<Text = SelfUploadingText | string> =
  | { changed: false; hash: string }
  | {
      changed: true;
      parcel: Parcel;
      hash: string;
      /**
       * The credential-free text, for a download with `save`; from a worker as a text that
       * stays there and uploads itself (see heldText).
       */
      raw?: Text;
      /** Redaction left texts out of `raw`. */
      redacted?: boolean;
      /** The version groups to keep beside `raw`, when it has any and redaction removed nothing. */
      rawGroups?: Text;
      /** With `rawGroups`: where the slices lie in `raw`. */
      layout?: TextLayout;
      /**
       * From a worker: asks for the items' orders, which it makes only then, and the version
       * groups to save (made with them) instead of `rawGroups`.
       */
      later?: () => Promise<LateParts<Text>>;
    };

/** What a worker sends after a job's end; each part absent when it has none (or it failed). */
export interface LateParts<Text = SelfUploadingText> {
  orders?: ListOrders;
  rawGroups?: Text;
}

/** The version groups of a list, one entry per item in each array. */
export interface ParcelGroups {
  /** Index in `keys`, or −1 for a group without key. */
  group: Int32Array;
  /** 0 to 4. */
  quality: Uint8Array;
  /** 0 none, 1 "HDR", 2 "DV". */
  hdr: Uint8Array;
  /** 0 none, else 1 + the position in VERSION_LANGUAGES. */
  language: Uint8Array;
  /** Films: the version's year, 0 when none. */
  years?: Uint16Array;
  /** The group keys in order of first appearance, as JSON array texts of up to SLICE_SIZE. */
  keys: string[];
  /** Films: each item's title key, as JSON array texts of up to SLICE_SIZE. */
  titles?: string[];
  /** Each order's positions of the items, from a worker: the page's sorts become a loop. */
  orders?: ListOrders;
}

export interface Parcel {
  kind: CatalogKind;
  categories: Category[];
  /** Live only. */
  accountInfo?: AccountInfo | null;
  /** JSON array texts of up to SLICE_SIZE consecutive items. */
  slices: string[];
  groups?: ParcelGroups;
}

/** `ParcelGroups` on the way from a worker: its texts as ASCII bytes (see wireText). */
export type WireGroups = Omit<ParcelGroups, "keys" | "titles"> & {
  keys: Uint8Array[];
  titles?: Uint8Array[];
};

/** A job's end as a worker sends it: a parcel's groups travel as `WireGroups`. */
export type WireResult =
  | { changed: false; hash: string }
  | {
      changed: true;
      parcel: Omit<Parcel, "groups"> & { groups?: WireGroups };
      hash: string;
      redacted?: boolean;
      layout?: TextLayout;
      /** The orders follow when asked for, after the version groups to save if any. */
      later?: true;
    };

/** The texts to save that a worker keeps after its job, by the result's field (see heldText). */
export type HeldName = "raw" | "rawGroups";

/**
 * Worker to page, in this order: ready, the bytes received of a body read from its address,
 * the parts (a slice's ASCII JSON bytes), the texts to save it holds, the end ("done",
 * "actor" or "failed"); then the answers to the page's requests: for an end that says so, the
 * version groups to save ("held") and the orders; for the texts to save, as asked, or word
 * that it let them go unasked.
 */
export type CatalogWorkerMessage =
  | { type: "ready" }
  | { type: "received"; bytes: number; complete: boolean }
  | { type: "part"; part: Uint8Array }
  | { type: "held"; name: HeldName }
  | { type: "done"; done: WireResult }
  | { type: "orders"; orders?: ListOrders }
  | { type: "actor"; actor: string[] }
  | { type: "failed"; error: string }
  | { type: "uploaded"; name: HeldName; error?: string }
  | { type: "sent"; name: HeldName; blob?: Blob }
  | { type: "expired" };

/**
 * Page to worker after the end: the orders, once; each held text is uploaded, sent or let go,
 * once.
 */
export type HeldTextRequest =
  | { type: "orders" }
  | { type: "upload"; name: HeldName; url: string }
  | { type: "send"; name: HeldName }
  | { type: "release"; name: HeldName };
