// The identity of an account across devices: server and user, not the local id.

/** Lone surrogates would make encodeURIComponent throw; the key never fails. */
function wellFormed(s: string): string {
  return s.replace(
    /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
    "\uFFFD",
  );
}

function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function accountKey(subscription: { baseUrl: string; username: string }): string {
  const base = textOf(subscription.baseUrl).trim().replace(/\/+$/, "").toLowerCase();
  const user = textOf(subscription.username).trim();
  return `${encodeURIComponent(wellFormed(base))}~${encodeURIComponent(wellFormed(user))}`;
}

const SCHEME_AND_HOST = /^([a-z][a-z\d+.-]*:\/\/)([^/?#]*)/i;

/**
 * A server address in the one form every device writes into the household: trimmed, without
 * trailing "/", scheme and host in lower case. The path keeps its case: servers may need it.
 */
export function accountAddress(baseUrl: string): string {
  return baseUrl
    .trim()
    .replace(/\/+$/, "")
    .replace(SCHEME_AND_HOST, (_, scheme: string, host: string) => {
      const at = host.lastIndexOf("@");
      return scheme.toLowerCase() + host.slice(0, at + 1) + host.slice(at + 1).toLowerCase();
    });
}

/**
 * An account record's value with its address and user name in that form, fields in their
 * order. Two devices that typed one account differently then hold the very same record, and
 * neither pushes its own spelling back on every pass.
 */
export function accountRecordValue(value: unknown): unknown {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return value;
  const record = value as Record<string, unknown>;
  if (typeof record.baseUrl !== "string" || typeof record.username !== "string") return value;
  const out: Record<string, unknown> = {};
  for (const [field, v] of Object.entries(record)) {
    out[field] =
      field === "baseUrl"
        ? accountAddress(record.baseUrl)
        : field === "username"
          ? record.username.trim()
          : v;
  }
  return out;
}
