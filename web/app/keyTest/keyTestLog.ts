// The key tester's lists and its double-Back timing, apart from the dialog.
import type { NativeKeyRecord } from "../../foundation/navigation/hostKeys";

export const KEY_TEST_ROWS = 12;
const KEY_TEST_BACK_MS = 1500;
/** A host Back this soon after a Back key press is the same press seen twice. */
const HOST_BACK_ECHO_MS = 200;
export const HOST_KEYS_READ_MS = 300;

export interface PageKeyRow {
  key: string;
  code: string;
  keyCode: number;
  at: number;
}

export const HOST_BACK_ROW: Omit<PageKeyRow, "at"> = { key: "Back", code: "Android", keyCode: 4 };

/** The newest row first; the oldest falls out past the cap. */
export function withRow(rows: readonly PageKeyRow[], row: PageKeyRow): PageKeyRow[] {
  return [row, ...rows.slice(0, KEY_TEST_ROWS - 1)];
}

/** The host's log is oldest first; the tester shows its newest rows first. */
export function shownHostRows(log: readonly NativeKeyRecord[]): NativeKeyRecord[] {
  return log.slice(-KEY_TEST_ROWS).reverse();
}

interface BackTiming {
  /** A Back key press reached the page; true when it closes the tester. */
  keyPress(at: number): boolean;
  /** The host's Back reached the dialog; says whether to list it and whether it closes. */
  hostBack(at: number): { list: boolean; close: boolean };
}

export function createBackTiming(): BackTiming {
  let lastCounted = 0;
  let lastKeyPress = 0;
  const count = (at: number) => {
    const close = at - lastCounted < KEY_TEST_BACK_MS;
    lastCounted = at;
    return close;
  };
  return {
    keyPress(at) {
      lastKeyPress = at;
      return count(at);
    },
    hostBack(at) {
      if (at - lastKeyPress < HOST_BACK_ECHO_MS) return { list: false, close: false };
      return { list: true, close: count(at) };
    },
  };
}

function keyTime(at: number, locale: string): string {
  return new Date(at).toLocaleTimeString(locale, {
    hour: "2-digit",
    minute: "2-digit",
    second: "2-digit",
  });
}

export function pageRowLine(row: PageKeyRow, action: string, locale: string): string {
  const key = row.key || "?";
  const code = row.code || "-";
  return `${keyTime(row.at, locale)} ${key} · ${code} · ${row.keyCode} → ${action}`;
}

export function hostRowLine(row: NativeKeyRecord, locale: string): string {
  return `${keyTime(row.at, locale)} ${row.name} (${row.code})`;
}
