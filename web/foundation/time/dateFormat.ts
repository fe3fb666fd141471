// Date and time formatters of the interface language, made once per kind and language.

type DateFormatKind = "time" | "day" | (string & {});

/** "<kind>|<locale>" → formatter. */
export const dateFormatCache = new Map<string, Intl.DateTimeFormat>();

export function cachedDateFormat(
  locale: string,
  kind: DateFormatKind,
  options: Intl.DateTimeFormatOptions,
): Intl.DateTimeFormat {
  const key = `${kind}|${locale}`;
  let format = dateFormatCache.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, options);
    dateFormatCache.set(key, format);
  }
  return format;
}

// "h23", not hour12: false, which some engines show as 24:00 at midnight.
const TIME: Intl.DateTimeFormatOptions = { hour: "2-digit", minute: "2-digit", hourCycle: "h23" };
const DAY: Intl.DateTimeFormatOptions = { weekday: "short", day: "numeric", month: "short" };

/** A date that can be formatted, or undefined: an invalid date makes formatters throw. */
function validDate(value: Date | number): Date | undefined {
  const date = typeof value === "number" ? new Date(value) : value;
  return date instanceof Date && Number.isFinite(date.getTime()) ? date : undefined;
}

/** Local hour and minute, two digits each; "" for a time no date can hold. */
export function formatTime(seconds: number, locale: string): string {
  const date = validDate(seconds * 1000);
  return date ? cachedDateFormat(locale, "time", TIME).format(date) : "";
}

/** Short weekday, day and short month of a date (or of milliseconds); "" for an invalid one. */
export function formatDay(value: Date | number, locale: string): string {
  const date = validDate(value);
  return date ? cachedDateFormat(locale, "day", DAY).format(date) : "";
}
