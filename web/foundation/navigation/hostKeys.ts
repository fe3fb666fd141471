// The host key bridge: `zibKey` lets a host inject remote keys into the focused
// element; `ZibKeys.recent()`, when a host provides it, reports the raw keys it saw.

export interface NativeKeyRecord {
  code: number;
  name: string;
  at: number;
}

declare global {
  var zibKey: ((key: string, type: string, count: number) => void) | undefined;
  var ZibKeys: { recent?: () => unknown } | undefined;
}

const NAME_LIMIT = 40;

/** Defines the global `zibKey`(key, type, count): count above 0 marks the key as held. */
export function installKeyInjector(): void {
  globalThis.zibKey = (key: string, type: string, count: number) => {
    if (typeof key !== "string" || key === "" || typeof type !== "string" || type === "") return;
    const target = document.activeElement ?? document.body;
    // No code and no numeric keyCode: hosts send key values.
    target.dispatchEvent(
      new KeyboardEvent(type, { key, repeat: Number(count) > 0, bubbles: true, cancelable: true }),
    );
  };
}

function isRecord(entry: unknown): entry is { code: number; name: string; at: number } {
  if (!entry || typeof entry !== "object") return false;
  const { code, name, at } = entry as Record<string, unknown>;
  return Number.isFinite(code) && Number.isFinite(at) && typeof name === "string";
}

/** The host's most recent raw keys; anything malformed reads as none. */
export function recentNativeKeys(): NativeKeyRecord[] {
  try {
    const host = globalThis.ZibKeys;
    const text = host && typeof host.recent === "function" ? host.recent() : "[]";
    const list: unknown = typeof text === "string" ? JSON.parse(text) : null;
    if (!Array.isArray(list)) return [];
    return list.filter(isRecord).map(({ code, name, at }) => ({
      code,
      name: Array.from(name).slice(0, NAME_LIMIT).join(""),
      at,
    }));
  } catch {
    return [];
  }
}
