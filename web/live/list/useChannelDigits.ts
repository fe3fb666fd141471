// Channel numbers typed on the remote: up to four digits, committed after a pause or on OK.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

const DIGIT_COMMIT_MS = 1600;
const MAX_DIGITS = 4;

interface ChannelDigits {
  digits: string;
  push(key: string): boolean;
  flush(): boolean;
  pending(): boolean;
}

export function useChannelDigits(
  commit: (n: number) => void,
  delay: number = DIGIT_COMMIT_MS,
): ChannelDigits {
  const [digits, setDigits] = useState("");
  const typed = useRef("");
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(commit);
  latest.current = commit;

  const clearTimer = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const flush = useCallback(() => {
    clearTimer();
    const text = typed.current;
    if (text === "") return false;
    typed.current = "";
    setDigits("");
    latest.current(Number(text));
    return true;
  }, [clearTimer]);

  const push = useCallback(
    (key: string) => {
      if (key.length !== 1 || key < "0" || key > "9") return false;
      typed.current = (typed.current + key).slice(-MAX_DIGITS);
      setDigits(typed.current);
      clearTimer();
      timer.current = setTimeout(flush, delay);
      return true;
    },
    [clearTimer, flush, delay],
  );

  useEffect(() => clearTimer, [clearTimer]);

  return useMemo(
    () => ({ digits, push, flush, pending: () => typed.current !== "" }),
    [digits, push, flush],
  );
}
