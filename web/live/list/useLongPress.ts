// OK pressed briefly chooses; held for 0.7 s it does the second thing instead, once.
import { useCallback, useEffect, useMemo, useRef } from "react";
import { LONG_PRESS_MS, LONG_PRESS_REPEAT_GUARD_MS } from "./selectKeys";

interface Press {
  startedAt: number;
  timer: ReturnType<typeof setTimeout> | null;
  fired: boolean;
  short: () => void;
}

interface LongPress {
  down(short: () => void, long: () => void): void;
  up(): boolean;
  holding(): boolean;
}

export function useLongPress(): LongPress {
  const press = useRef<Press | null>(null);

  const drop = useCallback(() => {
    const current = press.current;
    if (current?.timer) clearTimeout(current.timer);
    press.current = null;
  }, []);

  useEffect(() => {
    window.addEventListener("blur", drop);
    return () => {
      window.removeEventListener("blur", drop);
      drop();
    };
  }, [drop]);

  return useMemo<LongPress>(
    () => ({
      down(short, long) {
        const now = Date.now();
        const current = press.current;
        // Auto-repeat of the key being held.
        if (current && now - current.startedAt < LONG_PRESS_REPEAT_GUARD_MS) return;
        drop();
        const next: Press = { startedAt: now, timer: null, fired: false, short };
        next.timer = setTimeout(() => {
          next.timer = null;
          next.fired = true;
          long();
        }, LONG_PRESS_MS);
        press.current = next;
      },
      up() {
        const current = press.current;
        if (!current) return false;
        drop();
        if (!current.fired) current.short();
        return true;
      },
      holding: () => press.current !== null,
    }),
    [drop],
  );
}
