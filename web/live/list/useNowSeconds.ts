// The current time in seconds, refreshed at a fixed period while the component lives.
import { useEffect, useState } from "react";

export function useNowSeconds(periodMs: number): number {
  const [now, setNow] = useState(() => Math.floor(Date.now() / 1000));
  useEffect(() => {
    const timer = setInterval(() => setNow(Math.floor(Date.now() / 1000)), periodMs);
    return () => clearInterval(timer);
  }, [periodMs]);
  return now;
}
