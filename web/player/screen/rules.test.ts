import { describe, expect, it } from "vitest";
import type { PlayingReplay } from "../../foundation/state/playerRecord";
import {
  backOutcome,
  delayMinutes,
  endedPromptShows,
  formatClock,
  leadPromptShows,
  playerView,
  replayRestartAt,
  retryResumeAt,
  statusText,
  timeLine,
  type BackInput,
  type PromptInput,
  type StatusInput,
} from "./rules";

const replay = (extra: Partial<PlayingReplay> = {}): PlayingReplay => ({
  title: "News",
  start: 1_000_000,
  stop: 1_003_600,
  offset: 0,
  ...extra,
});

describe("formatClock", () => {
  it.each([
    [0, "0:00"],
    [59.9, "0:59"],
    [61, "1:01"],
    [3599, "59:59"],
    [3600, "1:00:00"],
    [3661.5, "1:01:01"],
    [36_000, "10:00:00"],
    [Number.NaN, "0:00"],
    [Number.POSITIVE_INFINITY, "0:00"],
    [-12, "0:00"],
  ])("%s s reads %s", (seconds, text) => expect(formatClock(seconds)).toBe(text));
});

describe("playerView", () => {
  it.each([
    [{ channelId: 1 }, "live"],
    [{ channelId: 1, minimized: true }, "minimised"],
    [{ channelId: 1, replay: replay({ delayed: true }) }, "live"],
    [{ channelId: 1, replay: replay() }, "film"],
    [{ channelId: 1, replay: replay(), minimized: true }, "film"],
    [{}, "film"],
  ] as const)("%o is the %s view", (p, view) => expect(playerView(p)).toBe(view));
});

describe("timeLine", () => {
  it.each([
    ["a film", undefined, 5400, 60, { position: 60, total: 5400, range: { value: 60, max: 5400 } }],
    ["no duration", undefined, Number.NaN, 12, { position: 12, total: 0, range: null }],
    ["a negative duration", undefined, -3, 0, { position: 0, total: 0, range: null }],
    [
      "a replay with an offset",
      replay({ offset: 120 }),
      3480,
      10,
      { position: 130, total: 3600, range: { value: 130, max: 3600 } },
    ],
    [
      "a replay still loading",
      replay({ offset: 120 }),
      Number.POSITIVE_INFINITY,
      0,
      { position: 120, total: 3600, range: null },
    ],
    [
      "a replay that stops before it starts",
      replay({ stop: 999_000 }),
      0,
      0,
      { position: 0, total: 0, range: null },
    ],
    [
      "a position past the duration",
      undefined,
      100,
      130,
      { position: 130, total: 100, range: { value: 100, max: 100 } },
    ],
  ])("%s", (_, r, duration, displayed, expected) =>
    expect(timeLine(r, duration, displayed)).toEqual(expected),
  );
});

describe("statusText", () => {
  const base: StatusInput = {
    waiting: true,
    error: null,
    blocked: false,
    notYet: false,
    reconnecting: 0,
    maxReconnects: 4,
    restarting: false,
    isPlaying: false,
  };
  it.each([
    ["nothing to wait for", { waiting: false }, null],
    [
      "not yet written by the provider",
      { notYet: true, error: "x", blocked: true },
      { key: "delayedNotYet" },
    ],
    [
      "an error over everything else",
      { error: "Broken", blocked: true, reconnecting: 2 },
      { key: "error", text: "Broken" },
    ],
    [
      "an error while not waiting",
      { waiting: false, error: "Broken" },
      { key: "error", text: "Broken" },
    ],
    ["blocked autoplay", { waiting: false, blocked: true, reconnecting: 1 }, { key: "autoplay" }],
    ["reconnecting", { reconnecting: 2, restarting: true }, { key: "reconnecting", n: 2, max: 4 }],
    ["restarting", { restarting: true, isPlaying: true }, { key: "restarting" }],
    ["buffering once playing", { isPlaying: true }, { key: "buffering" }],
    ["connecting at first", {}, { key: "loading" }],
  ] as const)("%s", (_, patch, expected) =>
    expect(statusText({ ...base, ...patch })).toEqual(expected),
  );
});

describe("backOutcome", () => {
  const film: BackInput = {
    view: "film",
    panelOpen: false,
    offerShown: false,
    leadPrompt: false,
    endedPrompt: false,
    error: false,
    menuOpen: false,
    listOpen: false,
    lastBackAt: null,
    now: 10_000,
  };
  it.each([
    [
      "the panel first",
      { panelOpen: true, offerShown: true, leadPrompt: true, error: true },
      "closePanel",
    ],
    ["then the offer", { offerShown: true, leadPrompt: true }, "declineOffer"],
    ["the lead prompt chooses the credits", { leadPrompt: true, error: true }, "watchCredits"],
    ["the ended prompt closes", { endedPrompt: true }, "close"],
    ["an error closes", { error: true, lastBackAt: null }, "close"],
    ["a first Back shows the hint", {}, "hint"],
    ["a Back within 2.5 s closes", { lastBackAt: 7501 }, "close"],
    ["a Back after 2.5 s shows the hint again", { lastBackAt: 7500 }, "hint"],
    ["live: the menu bar first", { view: "live", menuOpen: true, listOpen: true }, "closeMenu"],
    ["live: then the channel list", { view: "live", listOpen: true }, "closeList"],
    ["live: else it minimises", { view: "live", lastBackAt: 9999 }, "close"],
  ] as const)("%s", (_, patch, outcome) =>
    expect(backOutcome({ ...film, ...patch })).toBe(outcome),
  );
});

describe("next-episode prompts", () => {
  const near: PromptInput = {
    view: "film",
    isEpisode: true,
    hasNext: true,
    error: false,
    ended: false,
    credits: false,
    duration: 1500,
    position: 1460,
  };
  it.each([
    ["the last 40 s", {}, true],
    ["before the last 40 s", { position: 1459 }, false],
    ["no next episode", { hasNext: false }, false],
    ["a film", { isEpisode: false }, false],
    ["an error", { error: true }, false],
    ["ended", { ended: true }, false],
    ["the credits chosen", { credits: true }, false],
    ["a title of 120 s", { duration: 120, position: 100 }, false],
    ["a title of 121 s", { duration: 121, position: 100 }, true],
    ["no position yet", { duration: 30, position: 0 }, false],
    ["an unknown duration", { duration: Number.POSITIVE_INFINITY }, false],
    ["the live view", { view: "live" }, false],
  ] as const)("lead prompt: %s", (_, patch, shows) =>
    expect(leadPromptShows({ ...near, ...patch })).toBe(shows),
  );

  it("the ended prompt needs the end and a next episode", () => {
    expect(endedPromptShows({ ended: true, hasNext: true })).toBe(true);
    expect(endedPromptShows({ ended: true, hasNext: false })).toBe(false);
    expect(endedPromptShows({ ended: false, hasNext: true })).toBe(false);
  });
});

describe("retry and restart positions", () => {
  it.each([
    ["film", 20, undefined],
    ["film", 30, undefined],
    ["film", 25 * 60, 25 * 60],
    ["live", 25 * 60, undefined],
    ["film", Number.NaN, undefined],
  ] as const)("a retry in the %s view at %s s resumes at %s", (view, position, at) =>
    expect(retryResumeAt(view, position)).toBe(at),
  );

  it.each([
    ["the position reached", replay({ offset: 120 }), 600, 720],
    ["at most a minute before the end", replay(), 3590, 3540],
    ["a programme shorter than a minute", replay({ stop: 1_000_030 }), 20, 0],
  ])("a restarted replay starts at %s", (_, r, position, at) =>
    expect(replayRestartAt(r, position)).toBe(at),
  );

  it("delay minutes round and stay at least 1", () => {
    const r = replay({ offset: 60 });
    expect(delayMinutes(r, 0, r.start + 60 + 10)).toBe(1);
    expect(delayMinutes(r, 100, r.start + 60 + 100 + 20 * 60 + 31)).toBe(21);
  });
});
