// The link code and what is derived from it. A code is nine digits: the first three name the
// slot on the service, the other six are the password of the key exchange (pake.ts), which the
// service never sees. Six-digit codes are those of older devices: their slot is a salted hash
// of the whole code, which the service can reverse, so they are answered only on the user's
// word (deviceLink.ts).
import { base64UrlDecode, base64UrlEncode } from "../sync/base64url";
import { subtleCrypto } from "../sync/crypto";
import { syncServerBase } from "../sync/syncServerBase";

/** Pinned: the salt and derivation info of the older devices' link. */
export const LINK_PREFIX = "gorum=wedf$";
export const LINK_INFO = "zibtv-link-v1";
/** Prefix of the slots of today's codes; an older device's slot is 64 hexadecimal digits. */
export const LINK_SLOT_PREFIX = "v2-";
export const LINK_CODE_DIGITS = 9;
export const OLD_LINK_CODE_DIGITS = 6;
const SLOT_DIGITS = 3;
const DRAW_LIMIT = 4_294_000_000;
const encoder = new TextEncoder();

export const linkLifetime = 10 * 60 * 1000;

/** n digits (at most 9), every value equally likely. */
function randomDigits(n: number): string {
  const value = new Uint32Array(1);
  do globalThis.crypto.getRandomValues(value);
  while (value[0] >= DRAW_LIMIT);
  return String(value[0] % 10 ** n).padStart(n, "0");
}

/** Nine digits: three for the slot, six for the password, drawn apart. */
export function newLinkCode(): string {
  return randomDigits(SLOT_DIGITS) + randomDigits(LINK_CODE_DIGITS - SLOT_DIGITS);
}

/** Groups of three digits, as the code is shown and typed. */
export const formatLinkCode = (code: string) => code.replace(/(\d{3})(?=\d)/g, "$1 ");

/** The slot of a nine-digit code: its first three digits only. */
export const codeSlot = (code: string) => LINK_SLOT_PREFIX + code.slice(0, SLOT_DIGITS);

/** The password of a nine-digit code: the part the service never sees. */
export const codePassword = (code: string) => code.slice(SLOT_DIGITS);

export function linkUrl(code: string, base = syncServerBase): string {
  return `${base}/l#${code}`;
}

/** The slot of an older device's six-digit code. */
export async function linkSlot(code: string): Promise<string> {
  const hash = await subtleCrypto().digest("SHA-256", encoder.encode(LINK_PREFIX + code));
  return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
}

/** An older device's ephemeral key pair. */
interface LinkKeyPair {
  privateKey: CryptoKey;
  /** The public key's raw point, base64url. */
  pub: string;
}

export async function newLinkKeyPair(): Promise<LinkKeyPair> {
  const subtle = subtleCrypto();
  const pair = await subtle.generateKey({ name: "ECDH", namedCurve: "P-256" }, false, [
    "deriveBits",
  ]);
  const raw = new Uint8Array(await subtle.exportKey("raw", pair.publicKey));
  return { privateKey: pair.privateKey, pub: base64UrlEncode(raw) };
}

/** An older device's link key, from the own private key, its public key and the code. */
export async function deriveLinkKey(
  privateKey: CryptoKey,
  peerPub: string,
  code: string,
): Promise<CryptoKey> {
  const subtle = subtleCrypto();
  const peer = await subtle.importKey(
    "raw",
    base64UrlDecode(peerPub),
    { name: "ECDH", namedCurve: "P-256" },
    false,
    [],
  );
  const bits = await subtle.deriveBits({ name: "ECDH", public: peer }, privateKey, 256);
  const input = await subtle.importKey("raw", bits, "HKDF", false, ["deriveKey"]);
  return subtle.deriveKey(
    {
      name: "HKDF",
      hash: "SHA-256",
      salt: encoder.encode(LINK_PREFIX + code),
      info: encoder.encode(LINK_INFO),
    },
    input,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

/**
 * The digits of a scanned or pasted code: nine ("123 456 789", "123-456-789", bare or at the
 * end of a link address) or an older device's six.
 */
export function codeFromScannedText(text: string): string | null {
  const trimmed = text.trim();
  const match =
    /(\d{3})\D?(\d{3})\D?(\d{3})\s*$/.exec(trimmed) ?? /(\d{3})\D?(\d{3})\s*$/.exec(trimmed);
  return match ? match.slice(1).join("") : null;
}
