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
