// The state of the update client.
import { create } from "zustand";

export type UpdateErrorKind =
  | "network"
  | "checksum"
  | "permission"
  | "install"
  | "signature"
  | "package"
  | "version"
  | "reinstall"
  | "noKey";

/** The kinds an Android package refusal is remembered by. */
export const REMEMBERED_UPDATE_ERRORS = ["package", "version", "signature", "reinstall"] as const;
export type RememberedUpdateError = (typeof REMEMBERED_UPDATE_ERRORS)[number];

export interface DesktopUpdateEntry {
  file: string;
  signature: string;
}

export interface AndroidUpdateEntry {
  file: string;
  sha256: string;
}

export interface AvailableUpdate {
  version: string;
  /** Release notes by interface language. */
  notes: Record<string, string>;
  file: DesktopUpdateEntry | AndroidUpdateEntry;
  desktop: boolean;
}

/** Android: the package the device refused, kept until another one is offered. */
export interface RefusedUpdate {
  sha256: string;
  error: RememberedUpdateError;
}

interface UpdateState {
  available: AvailableUpdate | null;
  /** The version the user put off; the dialog stays hidden for it. */
  later: string;
  checking: boolean;
  /** A download or installation runs: its fraction done, 0 to 1. */
  progress: number | null;
  /** The last failure shown to the user, or "". */
  error: UpdateErrorKind | "";
  /** A manual check found nothing newer. */
  upToDate: boolean;
  /** Updates can be offered here (the desktop program with an installer kind, or Android). */
  supported: boolean;
  refused: RefusedUpdate | null;
}

export const updateStore = create<UpdateState>()(() => ({
  available: null,
  later: "",
  checking: false,
  progress: null,
  error: "",
  upToDate: false,
  supported: false,
  refused: null,
}));
