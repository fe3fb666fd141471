// CPace over ristretto255, the key exchange of device linking: both sides turn the code's
// password digits and the slot into a generator, so only a party that knows the code gets the
// key, and a relay in the middle gets one guess per run and nothing to test offline.
import { ristretto255, ristretto255_hasher } from "@noble/curves/ed25519.js";
import { hkdf } from "@noble/hashes/hkdf.js";
import { hmac } from "@noble/hashes/hmac.js";
import { sha256, sha512 } from "@noble/hashes/sha2.js";
import { concatBytes, randomBytes, utf8ToBytes } from "@noble/hashes/utils.js";
import { base64UrlDecode, base64UrlEncode } from "../sync/base64url";
import { subtleCrypto } from "../sync/crypto";

/** Pinned: both devices of a link must use the same strings. */
export const PAKE_STRINGS = {
  generator: "zibtv-link-v2/generator",
  scalar: "zibtv-link-v2/scalar",
  session: "zibtv-link-v2/isk",
  salt: "zibtv-link-v2",
  boxInfo: "box",
  confirmInfo: "confirm",
  confirmLabel: "zibtv-link-v2/receiver",
  declineLabel: "zibtv-link-v2/declined",
} as const;

const Point = ristretto255.Point;

/** A length-prefixed field, so that no two different transcripts read alike. */
function field(bytes: Uint8Array): Uint8Array {
  if (bytes.length > 0xffff) throw new Error("field too long");
  return concatBytes(new Uint8Array([bytes.length >> 8, bytes.length & 0xff]), bytes);
}

const text = (value: string) => field(utf8ToBytes(value));

function generator(password: string, sid: string) {
  return ristretto255_hasher.hashToCurve(concatBytes(text(password), text(sid)), {
    DST: PAKE_STRINGS.generator,
  }) as InstanceType<typeof Point>;
}

export interface PakeStart {
  /** The own share, base64url of a ristretto255 point; it travels as `pub`. */
  share: string;
  scalar: bigint;
  password: string;
  sid: string;
}

const randomScalar = () =>
  ristretto255_hasher.hashToScalar(randomBytes(64), { DST: PAKE_STRINGS.scalar });

/** `scalar` is drawn at random; a test gives its own to hold a known answer. */
export function pakeStart(password: string, sid: string, scalar = randomScalar()): PakeStart {
  if (scalar <= 0n || scalar >= Point.Fn.ORDER) throw new Error("bad scalar");
  const share = base64UrlEncode(generator(password, sid).multiply(scalar).toBytes());
  return { share, scalar, password, sid };
}

export interface PakeSession {
  /** AES-GCM key of the box, not extractable. */
  box: CryptoKey;
  /** The receiver's proof that it derived the same key and joined. */
  receiverTag: string;
  /** The receiver's proof of the same key, and that its user said no. */
  declinedTag: string;
}

function readPoint(share: string) {
  const point = Point.fromBytes(base64UrlDecode(share));
  if (point.is0()) throw new Error("identity share");
  return point;
}

/**
 * The session key from the own start and the peer's share. Throws on a share that is not a
 * point, the identity, or the own share reflected back.
 */
export async function pakeFinish(
  own: PakeStart,
  peerShare: string,
  role: "receiver" | "sender",
): Promise<PakeSession> {
  if (peerShare === own.share) throw new Error("reflected share");
  const shared = readPoint(peerShare).multiply(own.scalar);
  if (shared.is0()) throw new Error("identity key");
  const [receiver, sender] = role === "receiver" ? [own.share, peerShare] : [peerShare, own.share];
  const receiverBytes = base64UrlDecode(receiver);
  const senderBytes = base64UrlDecode(sender);
  const isk = sha512(
    concatBytes(
      text(PAKE_STRINGS.session),
      text(own.sid),
      field(shared.toBytes()),
      field(receiverBytes),
      field(senderBytes),
    ),
  );
  const salt = utf8ToBytes(PAKE_STRINGS.salt);
  const boxBytes = hkdf(sha256, isk, salt, PAKE_STRINGS.boxInfo, 32);
  const confirmKey = hkdf(sha256, isk, salt, PAKE_STRINGS.confirmInfo, 32);
  const tag = (label: string) =>
    base64UrlEncode(
      hmac(sha256, confirmKey, concatBytes(text(label), field(receiverBytes), field(senderBytes))),
    );
  const receiverTag = tag(PAKE_STRINGS.confirmLabel);
  const declinedTag = tag(PAKE_STRINGS.declineLabel);
  const box = await subtleCrypto().importKey(
    "raw",
    boxBytes as BufferSource,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
  boxBytes.fill(0);
  confirmKey.fill(0);
  return { box, receiverTag, declinedTag };
}

/** Compares two tags without leaving early. */
export function sameTag(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i++) diff |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return diff === 0;
}
