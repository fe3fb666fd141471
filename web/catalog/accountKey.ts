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

/**
 * A server address in the one form the account key is made of: trimmed, without trailing
 * "/", in lower case. Every device writes it so into the household, however it was typed
 * there: two spellings of one account then hold the very same record.
 */
export function accountAddress(baseUrl: string): string {
  return textOf(baseUrl).trim().replace(/\/+$/, "").toLowerCase();
}

export function accountKey(subscription: { baseUrl: string; username: string }): string {
  const base = accountAddress(subscription.baseUrl);
  const user = textOf(subscription.username).trim();
  return `${encodeURIComponent(wellFormed(base))}~${encodeURIComponent(wellFormed(user))}`;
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
