import { describe, expect, it } from "vitest";
import { listedCategories, shownCategory, type SettingsCategory } from "./categories";

describe("shownCategory", () => {
  it.each<[SettingsCategory, boolean, SettingsCategory]>([
    ["advanced", false, "advanced"],
    ["advanced", true, "playback"],
    ["household", true, "playback"],
    ["subscriptions", false, "subscriptions"],
    ["subscriptions", true, "playback"],
    ["about", true, "about"],
    ["languages", true, "languages"],
  ])("%s for a kids viewer %s → %s", (stored, kids, expected) => {
    expect(shownCategory(stored, kids)).toBe(expected);
  });

  it("lists the adult categories in order and hides two from kids", () => {
    expect(listedCategories(false).map((r) => r.id)).toEqual([
      "playback",
      "languages",
      "display",
      "household",
      "advanced",
      "about",
    ]);
    expect(listedCategories(true).map((r) => r.id)).toEqual([
      "playback",
      "languages",
      "display",
      "about",
    ]);
  });
});
