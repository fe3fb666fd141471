// The time and date in the header of the catalogue, home and search pages.
import { useEffect, useState } from "react";
import { appStore } from "../state/store";
import { formatDay, formatTime } from "./dateFormat";

const REFRESH_MS = 15_000;

export function Clock({ className }: { className?: string }) {
  const locale = appStore((s) => s.locale);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), REFRESH_MS);
    return () => clearInterval(timer);
  }, []);
  return (
    <span className={className}>
      <span>{formatTime(now / 1000, locale)}</span>
      <span aria-hidden="true" className="mx-2 inline-block h-3 w-px bg-current opacity-40" />
      <span>{formatDay(now, locale)}</span>
    </span>
  );
}
