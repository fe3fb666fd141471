import { describe, expect, it, vi } from "vitest";
import { MAIN_TEXTS_EN } from "../../i18n/main";
import {
  followSelection,
  liveMenuControls,
  stepSelection,
  type LiveMenuSituation,
} from "./menuControls";

const base: LiveMenuSituation = {
  texts: MAIN_TEXTS_EN,
  locale: "en",
  paused: false,
  replay: false,
  timeShifted: false,
  catchUp: false,
  match: "",
  quality: null,
  favourite: false,
  android: false,
  touch: false,
};

const ids = (patch: Partial<LiveMenuSituation>) =>
  liveMenuControls({ ...base, ...patch }, () => {}).map((c) => c.id);

describe("the live menu bar", () => {
  it.each<[string, Partial<LiveMenuSituation>, string[]]>([
    [
      "plain live outside Android",
      {},
      [
        "pause",
        "down",
        "up",
        "channels",
        "tracks",
        "format",
        "favorite",
        "restart",
        "external",
        "close",
      ],
    ],
    [
      "catch-up, paused, a match and qualities",
      { catchUp: true, paused: true, match: "Film: Heat", quality: "FHD" },
      [
        "pause",
        "catalogue",
        "down",
        "up",
        "previous",
        "live",
        "channels",
        "fromStart",
        "tracks",
        "quality",
        "favorite",
        "restart",
        "external",
        "close",
      ],
    ],
    [
      "time-shifted",
      { timeShifted: true, replay: true, catchUp: true },
      [
        "pause",
        "down",
        "up",
        "previous",
        "live",
        "channels",
        "fromStart",
        "tracks",
        "format",
        "favorite",
        "restart",
        "external",
        "close",
      ],
    ],
    [
      "Android",
      { android: true },
      ["pause", "down", "up", "channels", "tracks", "format", "favorite", "restart"],
    ],
    [
      "Android on touch",
      { android: true, touch: true },
      ["pause", "down", "up", "channels", "tracks", "format", "favorite", "restart", "close"],
    ],
  ])("%s", (_name, patch, expected) => {
    expect(ids(patch)).toEqual(expected);
  });

  it("labels follow the situation", () => {
    const label = (patch: Partial<LiveMenuSituation>, id: string) =>
      liveMenuControls({ ...base, ...patch }, () => {}).find((c) => c.id === id);
    expect(label({}, "pause")).toMatchObject({ label: "Pause live", short: "Pause", stay: true });
    expect(label({ paused: true }, "pause")).toMatchObject({ label: "Resume", short: "Resume" });
    expect(label({ quality: "FHD" }, "quality")?.label).toBe("Quality: FHD");
    expect(label({ favourite: true }, "favorite")?.label).toBe("Remove from favourites");
    expect(label({}, "favorite")?.label).toBe("Add to favourites");
    expect(label({}, "restart")?.label).toBe("Restart stream (F1)");
    expect(label({ android: true }, "restart")?.label).toBe("Restart stream");
    expect(label({ match: "Film: Heat" }, "catalogue")?.label).toBe("Film: Heat");
  });

  it("controls that stay are the pause, the zaps and the favourite; the rest close the bar", () => {
    const all = liveMenuControls({ ...base, catchUp: true, paused: true, match: "x" }, () => {});
    expect(all.filter((c) => c.stay).map((c) => c.id)).toEqual(["pause", "down", "up", "favorite"]);
    expect(all.filter((c) => c.group === "more")[0].id).toBe("channels");
  });

  it("each control runs its action with its id", () => {
    const run = vi.fn();
    for (const c of liveMenuControls({ ...base, quality: "HD" }, run)) c.run();
    expect(run.mock.calls.map(([action, id]) => `${id}:${action}`)).toEqual([
      "pause:pause",
      "down:zapDown",
      "up:zapUp",
      "channels:channels",
      "tracks:tracks",
      "quality:options",
      "favorite:favourite",
      "restart:restart",
      "external:external",
      "close:close",
    ]);
  });

  it("the selection steps and stops at the ends, and follows its control by id", () => {
    const controls = liveMenuControls(base, () => {});
    expect(stepSelection(controls, "pause", -1)).toBe("pause");
    expect(stepSelection(controls, "pause", 1)).toBe("down");
    expect(stepSelection(controls, "close", 1)).toBe("close");
    expect(followSelection(controls, "up")).toBe("up");
    expect(followSelection(controls, "live")).toBeNull();
  });
});
