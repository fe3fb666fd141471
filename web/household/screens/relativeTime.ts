// "5 minutes ago", "in 2 hours", "yesterday": the platform's relative times, refreshed while
// shown.
import { useEffect, useState } from "react";

const relativeTimeRefresh = 30_000;
const MINUTE = 60_000;

export function relativeTime(time: number, now: number, locale: string): string {
  const format = new Intl.RelativeTimeFormat(locale, { numeric: "auto" });
  const minutes = Math.round((time - now) / MINUTE);
  if (Math.abs(minutes) < 60) return format.format(minutes, "minute");
  if (Math.abs(minutes) < 2_880) return format.format(Math.round(minutes / 60), "hour");
  return format.format(Math.round(minutes / 1_440), "day");
}

/** The time, renewed every 30 s while the component is shown. */
export function useNow(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), relativeTimeRefresh);
    return () => clearInterval(timer);
  }, []);
  return now;
}
