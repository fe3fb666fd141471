// From a failure's message to the kind of error the user is shown, and that kind's text.
import type { MainTextKey } from "../i18n/main";
import {
  REMEMBERED_UPDATE_ERRORS,
  type RememberedUpdateError,
  type UpdateErrorKind,
} from "./updateStore";

/** Substring tests in order; the native tokens "storage", "HTTP <code>" and "install" end as install. */
export function classifyUpdateError(message: string, desktop: boolean): UpdateErrorKind {
  // A build made without the publisher's key: nothing it downloads could ever pass.
  if (message.includes("no update key")) return "noKey";
  if (message.includes("signature")) return "signature";
  if (!desktop) {
    if (message.includes("rekey")) return "reinstall";
    if (message.includes("package")) return "package";
    if (message.includes("version")) return "version";
  }
  if (message.includes("checksum")) return "checksum";
  if (message.includes("permission")) return "permission";
  if (message.includes("network")) return "network";
  return "install";
}

export function isRememberedError(kind: unknown): kind is RememberedUpdateError {
  return (REMEMBERED_UPDATE_ERRORS as readonly unknown[]).includes(kind);
}

export const UPDATE_ERROR_TEXTS: Readonly<Record<UpdateErrorKind, MainTextKey>> = {
  network: "updateErrorNetwork",
  checksum: "updateErrorChecksum",
  permission: "updateErrorPermission",
  install: "updateErrorInstall",
  signature: "updateErrorSignature",
  package: "updateErrorPackage",
  version: "updateErrorVersion",
  reinstall: "updateErrorReinstall",
  noKey: "updateErrorNoKey",
};

/** The text of a failure as it crossed the bridge: the native side rejects with a bare text. */
export function failureMessage(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
