// The parental code's digest and its check. Only the digest is ever kept: every device of
// the household compares this exact form. It keeps children out; it protects no data.
import { appStore } from "./state/store";
import type { ParentalPin } from "./types";

const PREFIX = "vemdo+hsk#";

export function isCodeSet(pin: ParentalPin | null | undefined): boolean {
  return !!pin && pin.hash !== "";
}

export async function parentalPinDigest(digits: string): Promise<string> {
  const bytes = new TextEncoder().encode(PREFIX + digits);
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** True when no code is set or the digits are the code. */
export async function checkParentalPin(
  digits: string,
  pin: ParentalPin | null = appStore.getState().parentalPin,
): Promise<boolean> {
  if (!isCodeSet(pin)) return true;
  return (await parentalPinDigest(digits)) === pin!.hash;
}

/** What the code field keeps of a typed or pasted text: ASCII digits, at most four. */
export function pinDigits(text: string): string {
  return text.replace(/[^0-9]/g, "").slice(0, 4);
}
