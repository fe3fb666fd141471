// A value that follows another once it has stayed the same for a while: what a held key
// passes by is never drawn.
import { useEffect, useState } from "react";

export function useSettledValue<T>(value: T, ms: number): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return settled;
}
