import { describe, expect, it } from "vitest";
import type { Locale } from "../../i18n/locale";
import { castFromText, ratingFacts, type RatingSources } from "./facts";
import { fitBackdropUrl, webPicture } from "./images";

describe("ratingFacts", () => {
  const scores: [string, Locale, RatingSources, object | undefined][] = [
    [
      "TMDB 73 in English",
      "en",
      { tmdb: { score: 73 }, rating: "5" },
      { value: "7.3", label: "TMDB", tmdb: true },
    ],
    [
      "TMDB 73 in French",
      "fr",
      { tmdb: { score: 73 } },
      { value: "7,3", label: "TMDB", tmdb: true },
    ],
    ["TMDB 80 drops the decimal", "en", { tmdb: { score: 80 } }, { value: "8" }],
    ["provider 8.1 as written", "en", { rating: "8.1" }, { value: "8.1", label: "★", tmdb: false }],
    ["provider number", "en", { tmdb: null, rating: 6 }, { value: "6" }],
    ["provider 0 is no score", "en", { rating: "0" }, undefined],
    ["provider text is no score", "en", { rating: "good" }, undefined],
  ];
  it.each(scores)("score: %s", (_, locale, sources, expected) => {
    const { score } = ratingFacts(locale, sources);
    if (expected === undefined) expect(score).toBeUndefined();
    else expect(score).toMatchObject(expected);
  });

  const lengths: [string, RatingSources, string | undefined][] = [
    ["TMDB minutes first", { tmdb: { minutes: 95 }, duration: "01:00:00" }, "1 h 35 min"],
    ["provider clock", { duration: "01:30:00" }, "1 h 30 min"],
    ["provider minutes", { duration: "42" }, "42 min"],
    ["unreadable text as it came", { duration: "about two hours" }, "about two hours"],
    ["nothing", { duration: "  " }, undefined],
  ];
  it.each(lengths)("length: %s", (_, sources, expected) => {
    expect(ratingFacts("en", sources).length).toBe(expected);
  });

  it("writes the added date and lists the facts that exist", () => {
    const facts = ratingFacts("en", { duration: "42", added: "1700000000" });
    expect(facts.added).toMatch(/^Added on November 1[45], 2023$/);
    expect(ratingFacts("fr", { added: 1700000000 }).added).toMatch(/ 1[45] novembre 2023$/);
    expect(facts.facts).toEqual(["42 min", facts.added]);
    expect(ratingFacts("en", { added: 0 }).facts).toEqual([]);
    expect(ratingFacts("en", { added: 1e20 }).added).toBeUndefined();
  });
});

describe("castFromText", () => {
  it("splits at commas and semicolons, dropping empty parts", () => {
    expect(castFromText(" A, B;C,, ")).toEqual([
      { name: "A", role: "" },
      { name: "B", role: "" },
      { name: "C", role: "" },
    ]);
  });

  it("keeps the first 15 and reads nothing from a non-text", () => {
    const twenty = Array.from({ length: 20 }, (_, i) => `N${i}`).join(", ");
    expect(castFromText(twenty).map((p) => p.name)).toEqual(
      Array.from({ length: 15 }, (_, i) => `N${i}`),
    );
    expect(castFromText(undefined)).toEqual([]);
  });
});

describe("pictures", () => {
  const tmdb = "https://image.tmdb.org/t/p/w1280/b.jpg";
  it.each([
    [1280, "https://image.tmdb.org/t/p/w780/b.jpg"],
    [1281, tmdb],
  ])("a %i px window loads %s", (width, expected) => {
    expect(fitBackdropUrl(tmdb, width)).toBe(expected);
  });

  it.each([
    ["javascript:alert(1)", undefined],
    ["file:///etc/passwd", undefined],
    ["data:image/png;base64,AA", undefined],
    [" HTTPS://x.test/a.jpg ", "HTTPS://x.test/a.jpg"],
    [42, undefined],
  ])("only web pictures load: %j", (address, expected) => {
    expect(webPicture(address)).toBe(expected);
  });
});
