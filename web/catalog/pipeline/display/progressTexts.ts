// The figures and texts of a catalogue download's progress.
import type { BaseTexts } from "../../../i18n/base";
import { fillText } from "../../../i18n/fill";
import type { Locale } from "../../../i18n/locale";
import type { TransferProgress } from "../../types";

const MEGABYTE = 1_048_576;

/** 100 while processing, the share received while downloading a known size (at most 99). */
export function loadPercent(transfer: TransferProgress): number | undefined {
  if (transfer.phase === "processing") return 100;
  if (transfer.phase !== "downloading" || !transfer.total || transfer.total <= 0) return undefined;
  return Math.min(99, Math.round((transfer.received / transfer.total) * 100));
}

export function phaseLabel(transfer: TransferProgress, texts: BaseTexts): string {
  const t = texts.catalog;
  if (transfer.phase === "reading") return t.reading;
  if (transfer.phase === "connecting") return t.connecting;
  if (transfer.phase === "processing") return t.processing;
  return t.downloading;
}

/** "12,5 Mo reçus": only while downloading, once a byte has come. */
export function receivedText(transfer: TransferProgress, locale: Locale, texts: BaseTexts): string {
  if (transfer.phase !== "downloading" || transfer.received < 1) return "";
  const size = new Intl.NumberFormat(locale, { maximumFractionDigits: 1 }).format(
    transfer.received / MEGABYTE,
  );
  return `${size} ${texts.catalog.megabytes} ${texts.catalog.received}`;
}

export function percentText(percent: number | undefined): string {
  return percent === undefined ? "" : `${percent} %`;
}

const two = (n: number) => String(n).padStart(2, "0");

/** "À jour · 14:05" for today, "À jour · 3 mars" for an earlier day. */
export function updatedText(
  loadedAt: number,
  now: number,
  locale: Locale,
  texts: BaseTexts,
): string {
  const at = new Date(loadedAt);
  const today = new Date(now);
  const sameDay =
    at.getFullYear() === today.getFullYear() &&
    at.getMonth() === today.getMonth() &&
    at.getDate() === today.getDate();
  if (sameDay)
    return fillText(texts.catalog.updatedToday, {
      time: `${two(at.getHours())}:${two(at.getMinutes())}`,
    });
  const date = new Intl.DateTimeFormat(locale, { day: "numeric", month: "short" }).format(at);
  return fillText(texts.catalog.updatedOn, { date });
}
