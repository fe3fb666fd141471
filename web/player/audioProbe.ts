// Finds a stream whose sound the view cannot decode: the element plays, its decoded audio
// byte count stays 0. Chromium only (the only view that counts them).

/** Position advance, seconds, after which silence counts as missing sound. */
const ADVANCE_S = 4;
/** Probes in a row without progress that count as missing sound. */
const STATIC_PROBES = 4;
export const AUDIO_PROBE_MS = 2000;

export interface ProbeReading {
  /** The element's webkitAudioDecodedByteCount, as read (maybe missing). */
  decoded: unknown;
  readyState: number;
  position: number;
  /** The position at the first "playing" of the session; -1 before. */
  firstPlaying: number;
  /** false while the engine reports no audio track at all; undefined when it cannot tell. */
  engineAudio: boolean | undefined;
}

export type ProbeVerdict = "undecided" | "sound" | "missing";

export class AudioProbe {
  private staticProbes = 0;
  private lastPosition = -1;

  read(r: ProbeReading): ProbeVerdict {
    if (r.decoded === undefined) return "undecided";
    if (typeof r.decoded !== "number" || r.decoded > 0) return "sound";
    // A stream without any audio track is silent by nature: nothing to hand over.
    if (r.engineAudio === false) return "undecided";
    if (r.readyState < 3) {
      this.staticProbes = 0;
      return "undecided";
    }
    this.staticProbes = r.position === this.lastPosition ? this.staticProbes + 1 : 0;
    this.lastPosition = r.position;
    const advanced = r.firstPlaying >= 0 && r.position - r.firstPlaying >= ADVANCE_S;
    return advanced || this.staticProbes >= STATIC_PROBES ? "missing" : "undecided";
  }
}
