// The household's keys, item names and sealed values. Everything is derived from the secret
// on the device; the keys made here cannot be exported, and nothing sealed is ever logged.
// An item's stamp travels beside its sealed value, where the service can order by it; it is
// sealed as well and the item's name is bound to the seal, so whoever may write to the group
// can neither replay an old value under a larger stamp nor move it under another name.
// Subscription records hold passwords and are safe only sealed.
import { base64UrlDecode, base64UrlEncode } from "./base64url";

export interface HouseholdKeys {
  /** The group's name on the service: 32 lower-case hexadecimal digits. */
  gid: string;
  /** The group's bearer token, base64url. */
  token: string;
  enc: CryptoKey;
  mac: CryptoKey;
}

/** Pinned: every linked household derives its keys from these labels. */
export const HOUSEHOLD_KEY_LABEL = "zibtv-sync/";
const IV_BYTES = 12;
const NAME_BYTES = 24;
const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { fatal: true });

export function hasWebCrypto(): boolean {
  return typeof globalThis.crypto?.subtle?.importKey === "function";
}

export function subtleCrypto(): SubtleCrypto {
  if (!hasWebCrypto()) throw new Error("WebCrypto unavailable");
  return globalThis.crypto.subtle;
}

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

function hmacKey(bytes: BufferSource, usages: KeyUsage[]): Promise<CryptoKey> {
  return subtleCrypto().importKey("raw", bytes, { name: "HMAC", hash: "SHA-256" }, false, usages);
}

export async function deriveHouseholdKeys(secret: Uint8Array): Promise<HouseholdKeys> {
  const subtle = subtleCrypto();
  const root = await hmacKey(secret as BufferSource, ["sign"]);
  const [id, token, enc, keys] = await Promise.all(
    ["id", "token", "enc", "keys"].map(
      async (label) =>
        new Uint8Array(
          await subtle.sign("HMAC", root, encoder.encode(HOUSEHOLD_KEY_LABEL + label)),
        ),
    ),
  );
  const [encKey, macKey] = await Promise.all([
    subtle.importKey("raw", enc as BufferSource, { name: "AES-GCM", length: 256 }, false, [
      "encrypt",
      "decrypt",
    ]),
    hmacKey(keys as BufferSource, ["sign"]),
  ]);
  return { gid: hex(id.subarray(0, 16)), token: base64UrlEncode(token), enc: encKey, mac: macKey };
}

/** The item's name on the service: the same record key always gives the same name. */
export async function itemName(
  keys: Pick<HouseholdKeys, "mac">,
  recordKey: string,
): Promise<string> {
  const mac = await subtleCrypto().sign("HMAC", keys.mac, encoder.encode(recordKey));
  return base64UrlEncode(new Uint8Array(mac, 0, NAME_BYTES));
}

/** AES-GCM parameters; the bound text (an item's name) must be given again to open. */
function gcm(iv: BufferSource, bound?: string): AesGcmParams {
  return bound === undefined
    ? { name: "AES-GCM", iv }
    : { name: "AES-GCM", iv, additionalData: encoder.encode(bound) };
}

export async function sealValue(key: CryptoKey, value: unknown, bound?: string): Promise<string> {
  const iv = globalThis.crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const plain = encoder.encode(JSON.stringify(value));
  const sealed = new Uint8Array(await subtleCrypto().encrypt(gcm(iv, bound), key, plain));
  const out = new Uint8Array(IV_BYTES + sealed.length);
  out.set(iv);
  out.set(sealed, IV_BYTES);
  return base64UrlEncode(out);
}

/** Fails on a wrong key, damage or what is not JSON; the error says nothing of the content. */
export async function openValue(key: CryptoKey, text: string, bound?: string): Promise<unknown> {
  const subtle = subtleCrypto();
  let bytes: Uint8Array<ArrayBuffer>;
  try {
    bytes = base64UrlDecode(text);
  } catch {
    throw new Error("sealed value is not base64url");
  }
  if (bytes.length <= IV_BYTES) throw new Error("sealed value too short");
  let plain: ArrayBuffer;
  try {
    plain = await subtle.decrypt(
      gcm(bytes.subarray(0, IV_BYTES), bound),
      key,
      bytes.subarray(IV_BYTES),
    );
  } catch {
    throw new Error("sealed value does not open");
  }
  try {
    return JSON.parse(decoder.decode(plain));
  } catch {
    throw new Error("sealed value is not JSON");
  }
}
