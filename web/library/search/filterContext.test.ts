import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { contentFilterContext } from "./filterContext";

const categories = [
  { category_id: "1", category_name: "FR | Sport" },
  { category_id: "2", category_name: "DE | Sport" },
  { category_id: "3", category_name: "Sport" },
  { category_id: "4", category_name: "XXX Adult" },
];

beforeEach(() => {
  resetAppStore();
  appStore.setState({
    source: "m3u",
    locale: "fr",
    liveCategories: categories,
    parentalPin: { hash: "h", at: 1 },
    contentLanguages: ["fr"],
    unlabelledCategories: true,
    categoryPrefs: { "m3u|live": { states: { "3": "hidden" }, order: [], at: 1 } },
  });
});

const flags = { unlocked: false, allLanguages: false, kids: false };
const sorted = (set: ReadonlySet<string>) => [...set].sort();

describe("contentFilterContext", () => {
  it.each([
    ["locked and closed", flags, ["2", "3", "4"], ["3", "4"]],
    ["unlocked", { ...flags, unlocked: true }, ["2", "3"], ["3"]],
    ["all languages", { ...flags, allLanguages: true }, ["3", "4"], ["3", "4"]],
  ])("%s", (_name, options, out, own) => {
    const context = contentFilterContext(appStore.getState(), options);
    expect(sorted(context.out.live)).toEqual(out);
    expect(sorted(context.own.live)).toEqual(own);
  });

  it.each([
    [null, "fr", { "1": 0, "2": 2, "3": 1 }],
    ["de", "de", { "1": 2, "2": 0, "3": 1 }],
    ["orig", "orig", { "1": 0, "2": 2, "3": 1 }],
  ])("audio %j ranks categories against the viewer's language", (audio, expected, ranks) => {
    appStore.setState({ audioLanguage: audio });
    const context = contentFilterContext(appStore.getState(), flags);
    expect(context.audio).toBe(expected);
    for (const [id, rank] of Object.entries(ranks)) {
      expect(context.languageRank.live.get(id)).toBe(rank);
    }
  });
});
