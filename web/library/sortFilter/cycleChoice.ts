// Stepping through a short list of choices with Left and Right, wrapping at both ends.

/** The choice `step` places after `current`; a current value not among the choices counts as the first. */
export function cycleChoice<T>(choices: readonly T[], current: unknown, step: number): T {
  const n = choices.length;
  const found = choices.indexOf(current as T);
  const at = found < 0 ? 0 : found;
  return choices[(((at + step) % n) + n) % n];
}
