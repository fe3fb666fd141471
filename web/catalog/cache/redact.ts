// Removing every text that would reveal a subscription's credentials from what goes into a
// catalogue copy or a home snapshot. Whole texts go, not only the matching part.

export interface CredentialOwner {
  username: string;
  password: string;
}

const MIN_PASSWORD = 3;

/** As a form field writes it: spaces as "+", and "!'()*~" escaped too. */
function formEncoded(text: string): string {
  return new URLSearchParams([["", text]]).toString().slice(1);
}

function uriEncoded(text: string): string {
  try {
    return encodeURIComponent(text);
  } catch {
    // A lone surrogate cannot be encoded; the raw text is still looked for.
    return text;
  }
}

/** The texts whose presence reveals the credentials. */
export function credentialPatterns(owner: CredentialOwner): Set<string> {
  const patterns = new Set<string>();
  const password = typeof owner.password === "string" ? owner.password : "";
  const username = typeof owner.username === "string" ? owner.username : "";
  if (password.length >= MIN_PASSWORD) {
    patterns.add(password);
    patterns.add(uriEncoded(password));
    patterns.add(formEncoded(password));
  }
  if (username) {
    for (const form of new Set([username, uriEncoded(username)])) {
      patterns.add(`/${form}/`);
      patterns.add(`username=${form}`);
    }
    patterns.add(`username=${formEncoded(username)}`);
  }
  return patterns;
}

interface RedactedCopy<T> {
  /** The copy; undefined when the value itself was a revealing text. */
  value: T | undefined;
  /** Whether anything was left out. */
  removed: boolean;
}

/** The copy without the revealing texts, and whether anything was left out. */
export function redactCopy<T>(value: T, owner: CredentialOwner): RedactedCopy<T> {
  const patterns = [...credentialPatterns(owner)];
  let removed = false;
  const reveals = (text: string) => {
    for (const pattern of patterns) if (text.includes(pattern)) return true;
    return false;
  };
  const DROP = Symbol("drop");

  const walk = (node: unknown): unknown => {
    if (typeof node === "string") {
      if (!reveals(node)) return node;
      removed = true;
      return DROP;
    }
    if (node === null || typeof node !== "object") return node;
    if (Array.isArray(node)) {
      const out: unknown[] = [];
      for (let i = 0; i < node.length; i++) {
        const item = walk(node[i]);
        if (item !== DROP) out.push(item);
      }
      return out;
    }
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(node)) {
      const item = walk((node as Record<string, unknown>)[key]);
      if (item === DROP) continue;
      // A key "__proto__" read from JSON is data: keep it as an own key.
      if (key === "__proto__") {
        Object.defineProperty(out, key, {
          value: item,
          enumerable: true,
          writable: true,
          configurable: true,
        });
      } else out[key] = item;
    }
    return out;
  };

  const result = walk(value);
  return { value: result === DROP ? undefined : (result as T), removed };
}

/** A copy without the revealing texts; nothing when the value itself is one. */
export function redactCredentials<T>(value: T, owner: CredentialOwner): T | undefined {
  return redactCopy(value, owner).value;
}
