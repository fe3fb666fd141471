import { describe, expect, it } from "vitest";
import { AudioProbe, type ProbeReading, type ProbeVerdict } from "./audioProbe";
import { isChromiumView } from "./playbackPath";

const reading = (over: Partial<ProbeReading>): ProbeReading => ({
  decoded: 0,
  readyState: 4,
  position: 0,
  firstPlaying: 0,
  engineAudio: undefined,
  ...over,
});

describe("missing-audio probe", () => {
  const runs: [string, Partial<ProbeReading>[], ProbeVerdict][] = [
    ["no counter keeps probing", [{ decoded: undefined }], "undecided"],
    ["decoded sound ends the probe", [{ decoded: 1024 }], "sound"],
    ["a counter that is not a number ends the probe", [{ decoded: "x" }], "sound"],
    ["silence for 4 s of playing", [{ position: 1 }, { position: 4 }], "missing"],
    ["silence short of 4 s", [{ position: 1 }, { position: 3.9 }], "undecided"],
    [
      "four probes without progress",
      [{ position: 2 }, { position: 2 }, { position: 2 }, { position: 2 }, { position: 2 }],
      "missing",
    ],
    [
      "too little data resets the static count",
      [
        { position: 2 },
        { position: 2 },
        { position: 2 },
        { readyState: 2 },
        { position: 2 },
        { position: 2 },
      ],
      "undecided",
    ],
    [
      "an engine that reports no audio track never decides",
      [{ engineAudio: false, position: 9 }],
      "undecided",
    ],
    ["an engine that reports an audio track", [{ engineAudio: true, position: 9 }], "missing"],
  ];
  it.each(runs)("%s", (_name, readings, verdict) => {
    const probe = new AudioProbe();
    let last: ProbeVerdict = "undecided";
    for (const r of readings) last = probe.read(reading(r));
    expect(last).toBe(verdict);
  });
});

describe("isChromiumView", () => {
  it.each([
    [
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Safari/537.36",
      true,
    ],
    [
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
      false,
    ],
    ["Mozilla/5.0 Chrome Safari", false],
  ])("%s → %s", (ua, chromium) => expect(isChromiumView(ua as string)).toBe(chromium));
});
