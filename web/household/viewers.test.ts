import { describe, expect, it } from "vitest";
import { needsViewerLanguages } from "./activeViewer";
import { languageDisplayName } from "./languageDisplayName";
import { emptyViewerData, viewerDataKeys } from "../catalog/records/viewerData";
import { viewer } from "./testing/viewer";

describe("viewer helpers", () => {
  it("fresh data holds exactly the 16 per-viewer fields", () => {
    expect(Object.keys(emptyViewerData()).sort()).toEqual([...viewerDataKeys].sort());
    expect(viewerDataKeys.length).toBe(16);
  });

  it.each([
    ["a new viewer", viewer("n-1"), true, 0, true],
    ["the main viewer", viewer("main"), true, 0, false],
    ["a kids viewer", viewer("n-1", { kids: true }), true, 0, false],
    ["a deleted viewer", viewer("n-1", { deleted: true }), true, 0, false],
    ["a viewer whose languages were set", viewer("n-1"), true, 5, false],
    ["before the guide is done", viewer("n-1"), false, 0, false],
  ])("asks the languages of %s: %s", (_name, v, quickStartDone, tracksAt, expected) => {
    expect(
      needsViewerLanguages({ quickStartDone, tracksAt, viewers: [v], activeViewerId: v.id }),
    ).toBe(expected);
  });

  it("names languages in the interface language", () => {
    expect(languageDisplayName("de", "fr")).toBe("Allemand");
    expect(languageDisplayName("it", "en")).toBe("Italian");
    expect(languageDisplayName("not a code!", "en")).toBe("NOT A CODE!");
  });
});
