// Accelerated seeking: a held key moves a pending target faster and faster, and the engine is
// told only once the user pauses or lets go, never more than once per spacing, so a held key
// cannot fire a burst of range requests at the provider.

const SEEK_COMMIT_MS = 800;
const SEEK_SPACING_MS = 2500;
const SEEK_HOLD_MS = 4000;
/** The held target gives way once the engine's position is this close to it. */
const SEEK_HOLD_NEAR_S = 4;
const SEEK_END_MARGIN_S = 5;

/** 10 s up to the 8th auto-repeat, 30 s up to the 20th, 60 s beyond. */
function seekStep(repeats: number): number {
  if (repeats <= 8) return 10;
  if (repeats <= 20) return 30;
  return 60;
}

export interface SeekHost {
  /** Seconds of the address; 0 or less when unknown. */
  duration(): number;
  /** The engine's position, relative to the address start. */
  position(): number;
  /** Seconds between the programme start and the address start (replays). */
  offset(): number;
  /** A target before the address start: starts the replay again at these programme seconds. */
  restartReplayAt(programmeSeconds: number): void;
  seekTo(seconds: number): void;
  /** The pending or held target changed: redraw. */
  changed(): void;
}

export class Seeker {
  private pendingTarget: number | null = null;
  private held: { target: number; until: number } | null = null;
  private lastAppliedAt = Number.NEGATIVE_INFINITY;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private repeats = 0;

  constructor(private readonly host: SeekHost) {}

  get pending(): number | null {
    return this.pendingTarget;
  }

  /** A seek key press: the step grows with the auto-repeats of one hold. */
  press(direction: 1 | -1, repeat: boolean): void {
    this.repeats = repeat ? this.repeats + 1 : 0;
    this.by(direction * seekStep(this.repeats));
  }

  /** Moves the pending target; it is applied after a pause in seeking. */
  by(delta: number): void {
    const duration = this.host.duration();
    if (!(Number.isFinite(duration) && duration > 0)) return;
    const base = this.pendingTarget ?? this.host.position();
    const low = 0 - this.host.offset();
    const high = Math.max(0, duration - SEEK_END_MARGIN_S);
    this.pendingTarget = Math.min(high, Math.max(low, base + delta));
    this.host.changed();
    this.schedule(SEEK_COMMIT_MS);
  }

  /** Sets the pending target outright (the range control). */
  aim(target: number): void {
    this.pendingTarget = target;
    this.host.changed();
    this.schedule(SEEK_COMMIT_MS);
  }

  /** The key was released, or OK on the progress control: apply as soon as spacing allows. */
  commit(): void {
    if (this.pendingTarget === null) return;
    this.schedule(0);
  }

  /** What the time line shows, relative to the address start. */
  displayed(now = Date.now()): number {
    if (this.pendingTarget !== null) return this.pendingTarget;
    const position = this.host.position();
    const held = this.held;
    if (held && now < held.until && Math.abs(position - held.target) > SEEK_HOLD_NEAR_S)
      return held.target;
    return position;
  }

  dispose(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private schedule(delay: number): void {
    this.dispose();
    const spacingLeft = this.lastAppliedAt + SEEK_SPACING_MS - Date.now();
    this.timer = setTimeout(() => this.apply(), Math.max(delay, spacingLeft, 0));
  }

  private apply(): void {
    this.timer = null;
    const target = this.pendingTarget;
    if (target === null) return;
    this.pendingTarget = null;
    const now = Date.now();
    this.lastAppliedAt = now;
    const offset = this.host.offset();
    if (target < 0 && offset > 0) {
      this.held = null;
      this.host.restartReplayAt(offset + target);
    } else {
      this.held = { target: Math.max(0, target), until: now + SEEK_HOLD_MS };
      this.host.seekTo(Math.max(0, target));
    }
    this.host.changed();
  }
}
