// Secrets at rest: subscription passwords are written in the program's protected form, made
// with a per-user key on the native side; an imported channel list (whose addresses often
// carry the user name and password) is sealed in its own file with a key kept in that form
// (playlistSeal.ts). Records of earlier builds held the list's protected form: it is still
// read. Nothing here ever falls back to clear text.
import type { Subscription } from "../../catalog/types";
import { isPlainObject } from "../../foundation/persistence/fields";
import {
  isProtected,
  protectTexts,
  unprotectTexts,
} from "../../foundation/persistence/protectedTexts";
import type { SavedParts } from "./serialize";

// Protected forms already made this run, so an unchanged password costs no native call.
const MAX_REMEMBERED = 64;
const protectedPasswords = new Map<string, string>();

/** Forgets the protected forms made so far (tests). */
export function forgetProtectedForms(): void {
  protectedPasswords.clear();
}

/**
 * Protected passwords that could not be turned back, by subscription id: written again as
 * they were while that subscription's password stays empty, so the file still opens on the
 * machine or account that wrote it.
 */
export type KeptProtected = ReadonlyMap<string, string>;

/** The saved record's text as it goes to the file (the list goes to its own). */
export async function protectedSavedText(parts: SavedParts, kept: KeptProtected): Promise<string> {
  const profiles = (parts.record.profiles as Subscription[] | undefined) ?? [];
  const forms = new Map<string, string>();
  const texts: string[] = [];
  for (const { password } of profiles) {
    if (password === "" || forms.has(password) || texts.includes(password)) continue;
    const known = protectedPasswords.get(password);
    if (known === undefined) texts.push(password);
    else forms.set(password, known);
  }
  const sealed = await protectTexts(texts);
  if (protectedPasswords.size + texts.length > MAX_REMEMBERED) protectedPasswords.clear();
  for (let i = 0; i < texts.length; i++) {
    forms.set(texts[i], sealed[i]);
    protectedPasswords.set(texts[i], sealed[i]);
  }

  const written = profiles.map((profile) => {
    if (profile.password === "") {
      const keptText = kept.get(profile.id);
      return keptText === undefined ? profile : { ...profile, password: keptText };
    }
    const password = forms.get(profile.password);
    if (password === undefined) throw new Error("Password not protected");
    return { ...profile, password };
  });
  return JSON.stringify({ ...parts.record, profiles: written });
}

interface ReadableState {
  /** The saved record with clear passwords and list (anything else as it was). */
  record: unknown;
  kept: Map<string, string>;
}

/** Turns the protected values of a parsed saved record back before it is restored. */
export async function readableSavedState(record: unknown): Promise<ReadableState> {
  const kept = new Map<string, string>();
  if (!isPlainObject(record)) return { record, kept };
  const profiles = Array.isArray(record.profiles) ? record.profiles : [];
  const texts: string[] = [];
  for (const profile of profiles) {
    if (isPlainObject(profile) && isProtected(profile.password)) texts.push(profile.password);
  }
  const playlistSealed = isProtected(record.playlist);
  if (playlistSealed) texts.push(record.playlist as string);
  if (texts.length === 0) return { record, kept };

  const clear = await unprotectTexts(texts);
  let next = 0;
  const readable = profiles.map((profile) => {
    if (!isPlainObject(profile) || !isProtected(profile.password)) return profile;
    const password = clear[next++];
    if (password !== null) return { ...profile, password };
    if (typeof profile.id === "string") kept.set(profile.id, profile.password);
    return { ...profile, password: "" };
  });
  const out: Record<string, unknown> = { ...record };
  if (Array.isArray(record.profiles)) out.profiles = readable;
  if (playlistSealed) {
    const text = clear[next];
    delete out.playlist;
    if (text !== null) {
      try {
        out.playlist = JSON.parse(text);
      } catch {
        // An unreadable list is dropped; the user imports it again.
      }
    }
  }
  return { record: out, kept };
}
