import { describe, expect, it } from "vitest";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import type { Episode, Season } from "../../catalog/types";
import { carryOnLabel, carryOnOf, fallbackCarryOnOf, type CarryOn } from "./seriesRules";

const at = (hh: number) => Date.UTC(2026, 11, 16, hh);
const episode = (id: number, season: number, number: number): Episode => ({
  id,
  season,
  number,
  title: "",
  extension: "mp4",
});
// Season 2 is listed first and the specials in between: the playlist order must not care.
const seasons: Season[] = [
  { number: 2, episodes: [episode(21, 2, 1)] },
  { number: 0, episodes: [episode(1, 0, 1), episode(2, 0, 2)] },
  {
    number: 1,
    episodes: [episode(14, 1, 4), episode(11, 1, 1), episode(12, 1, 2), episode(13, 1, 3)],
  },
];
const key = (id: number) => `s1:episode:${id}`;
const entry = (time: number, when: number, device?: string): ResumePosition => ({
  time,
  duration: 2400,
  at: when,
  device,
});
const texts = { resume: "Resume", watch: "Watch", watchedOn: "on {device}" };

describe("carry-on", () => {
  it.each<[string, Record<string, ResumePosition>, Record<string, number>, string | null]>([
    [
      "watched after the last resume: the episode after the watched one",
      { [key(12)]: entry(300, at(9)) },
      { [key(13)]: at(10) },
      "Watch · S1 E4",
    ],
    [
      "resume stamped with the watched mark: the resume wins",
      { [key(12)]: entry(300, at(10), "Salon") },
      { [key(13)]: at(10) },
      "Resume · S1 E2 · 5 min · on Salon",
    ],
    [
      "last regular episode watched: the first special",
      {},
      { [key(11)]: at(8), [key(21)]: at(9) },
      "Watch · S0 E1",
    ],
    ["the last special watched: nothing follows", {}, { [key(2)]: at(9) }, null],
    ["nothing started or watched", {}, {}, null],
    [
      "equal stamps: the earlier episode in playing order",
      { [key(13)]: entry(61, at(9)), [key(12)]: entry(120, at(9)) },
      {},
      "Resume · S1 E2 · 2 min",
    ],
    [
      "entries of another subscription do not count",
      { "s2:episode:12": entry(300, at(9)) },
      { "s2:episode:13": at(10) },
      null,
    ],
  ])("%s", (_, resume, watched, label) => {
    const carry = carryOnOf(seasons, resume, watched, key);
    expect(carry && carryOnLabel(carry, texts)).toBe(label);
  });

  it("resumes at the saved time", () => {
    const carry = carryOnOf(seasons, { [key(21)]: entry(95, at(9)) }, {}, key) as CarryOn;
    expect(carry).toMatchObject({ kind: "resume", time: 95, episode: { id: 21 } });
  });

  it("takes the fallback only when the entry names its season and episode", () => {
    const last = { id: 12, entry: { ...entry(600, at(9)), season: 1, episode: 2 } };
    expect(fallbackCarryOnOf(last)).toBe(last);
    expect(carryOnLabel({ kind: "fallback", last }, texts)).toBe("Resume · S1 E2 · 10 min");
    expect(fallbackCarryOnOf({ id: 12, entry: entry(600, at(9)) })).toBeUndefined();
    expect(fallbackCarryOnOf(undefined)).toBeUndefined();
  });
});
