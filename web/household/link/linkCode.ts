// The link code and what is derived from it: the slot on the service, the ephemeral key pair
// and the shared key. The service sees only the slot, a salted hash of the code.
import { base64UrlDecode, base64UrlEncode } from "../sync/base64url";
import { subtleCrypto } from "../sync/crypto";
import { syncServerBase } from "../sync/syncServerBase";

const LINK_PREFIX = "gorum=wedf$";
const LINK_INFO = "zibtv-link-v1";
const DRAW_LIMIT = 4_294_000_000;
const encoder = new TextEncoder();

export const linkLifetime = 10 * 60 * 1000;

/** Six digits, every code equally likely. */
export function newLinkCode(): string {
  const value = new Uint32Array(1);
  do globalThis.crypto.getRandomValues(value);
  while (value[0] >= DRAW_LIMIT);
  return String(value[0] % 1_000_000).padStart(6, "0");
}

export const formatLinkCode = (code: string) => `${code.slice(0, 3)} ${code.slice(3)}`;

export function linkUrl(code: string, base = syncServerBase): string {
  return `${base}/l#${code}`;
}

export async function linkSlot(code: string): Promise<string> {
  const hash = await subtleCrypto().digest("SHA-256", encoder.encode(LINK_PREFIX + code));
  return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
}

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

/** The key both sides derive from their own private key, the other's public key and the code. */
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

/** The six digits of a scanned or typed code: bare, "123-456", "123 456" or a link address. */
export function codeFromScannedText(text: string): string | null {
  const match = /(\d{3})\D?(\d{3})\s*$/.exec(text.trim());
  return match ? match[1] + match[2] : null;
}
