import { describe, expect, it } from "vitest";
import { categoryDisplayNames, cleanCategoryName, isCategoryTag } from "./categoryLabels";

describe("cleanCategoryName", () => {
  it.each([
    ["FR| Films", "Films"],
    ["|FR| Films", "Films"],
    ["[FRA] Films", "Films"],
    ["FR - Films", "Films"],
    ["(FR) - Films", "Films"],
    ["  [DE]SERIEN ", "SERIEN"],
    ["| EN | - Movies", "Movies"],
    ["USA: Sport", "Sport"],
    ["IT – Cinema", "Cinema"],
    // Kept tags, unknown three-letter words, lower case.
    ["HD | Sport", "HD | Sport"],
    ["VF - Films", "VF - Films"],
    ["XX - Adultes", "XX - Adultes"],
    ["VIP - Sport", "VIP - Sport"],
    ["fr| Films", "fr| Films"],
    // Nothing would be left.
    ["FR|", "FR|"],
    [" [FR] ", "[FR]"],
    // Not a leading tag.
    ["FRANCE - Films", "FRANCE - Films"],
    ["FR Films", "FR Films"],
    ["Films FR|", "Films FR|"],
    ["  Films  ", "Films"],
    ["", ""],
  ])("%j → %j", (name, shown) => {
    expect(cleanCategoryName(name)).toBe(shown);
  });

  it("reads a name that is not text", () => {
    expect(cleanCategoryName(undefined)).toBe("");
    expect(cleanCategoryName(42)).toBe("42");
  });
});

describe("isCategoryTag", () => {
  it.each([
    ["FR", true],
    ["BE", true],
    ["HD", false],
    ["TV", false],
    ["FRA", true],
    ["VIP", false],
    ["Fr", false],
    ["F", false],
    ["FRAN", false],
  ])("%s → %s", (word, tag) => {
    expect(isCategoryTag(word)).toBe(tag);
  });
});

describe("categoryDisplayNames", () => {
  const shown = (names: string[]) => {
    const categories = names.map((category_name, i) => ({ category_id: i + 1, category_name }));
    const map = categoryDisplayNames(categories);
    return categories.map((c) => map.get(String(c.category_id)));
  };

  it.each([
    ["a tag alone is dropped", ["FR| Sport"], ["Sport"]],
    ["colliding names keep their tags", ["FR| Sport", "BE| Sport"], ["FR| Sport", "BE| Sport"]],
    [
      "collisions ignore case",
      ["FR| Sport", "BE| SPORT ", "Kids"],
      ["FR| Sport", "BE| SPORT", "Kids"],
    ],
    ["a tagless name collides too", ["FR| Sport", "Sport"], ["FR| Sport", "Sport"]],
    [
      "others stay cleaned",
      ["FR| Sport", "BE| Sport", "DE| Filme"],
      ["FR| Sport", "BE| Sport", "Filme"],
    ],
  ])("%s", (_, names, expected) => {
    expect(shown(names)).toEqual(expected);
  });

  it("caches the map per category list", () => {
    const list = [{ category_id: "1", category_name: "FR| Sport" }];
    expect(categoryDisplayNames(list)).toBe(categoryDisplayNames(list));
    expect(categoryDisplayNames([...list])).not.toBe(categoryDisplayNames(list));
  });
});
