import { describe, expect, it } from "vitest";
import { redactCopy, type CredentialOwner } from "../cache/redact";
import { normalizeStreams, parseSeriesList } from "../xtream/lists";
import { catalogTextParts, credentialFreeText, textOfParts } from "./catalogText";
import { sliceItems } from "./packParcel";
import { rawCatalogue } from "./testing/catalogues";
import { fromWire, toWire } from "./wireText";
import type { CatalogData } from "./types";

const raw = rawCatalogue({ live: 3500, movies: 6100, series: 40 }, 3);
const catalogues: [string, CatalogData][] = [
  [
    "live",
    {
      kind: "live",
      accountInfo: null,
      categories: raw.liveCategories,
      items: normalizeStreams(raw.live),
    },
  ],
  [
    "live with account details",
    {
      kind: "live",
      accountInfo: {
        status: "Active",
        exp_date: "1",
        is_trial: "0",
        active_cons: 0,
        max_connections: "2",
        allowed_output_formats: ["ts"],
      },
      categories: [],
      items: [],
    },
  ],
  [
    "films",
    { kind: "movies", categories: raw.movieCategories, items: normalizeStreams(raw.movies) },
  ],
  [
    "series",
    { kind: "series", categories: raw.seriesCategories, items: parseSeriesList(raw.series) },
  ],
  ["no films", { kind: "movies", categories: [], items: [] }],
];

/** The whole JSON text as the wire carries it. */
const wireText = (value: unknown) => fromWire(toWire(JSON.stringify(value)));
const wireSlices = (data: CatalogData) => sliceItems(data.items).map(toWire);

describe("the catalogue text from slices", () => {
  it.each(catalogues)(
    "equals the whole JSON text for %s, with the slices where its layout says",
    (_, data) => {
      expect(textOfParts(catalogTextParts(data, wireSlices(data)))).toBe(wireText(data));
      const text = credentialFreeText(data, sliceItems(data.items), wireSlices(data), {
        username: "nobody-here",
        password: "nothing-like-it",
      });
      const whole = textOfParts(text.parts);
      let at = text.layout!.head;
      expect(whole[at - 1]).toBe("[");
      const found = text.layout!.slices.map((length, i) => {
        if (i > 0) expect(whole[at++]).toBe(",");
        at += length;
        return `[${whole.slice(at - length, at)}]`;
      });
      expect(whole.slice(at)).toBe("]}");
      expect(found).toEqual(wireSlices(data).map(fromWire));
    },
  );
});

describe("the credential-free text", () => {
  const film = (name: string, extra: Record<string, unknown> = {}): CatalogData => ({
    kind: "movies",
    categories: [],
    items: [
      { stream_id: 1, name: "Clean" },
      { stream_id: 2, name, ...extra },
    ],
  });
  const owner = (username: string, password: string): CredentialOwner => ({ username, password });
  it.each([
    ["nothing to remove", film("Dune"), owner("jo", "s3cret"), false],
    ["the password in a title", film("Le s3cret du lac"), owner("jo", "s3cret"), true],
    ["a password that JSON escapes", film('a "q\\uote" b'), owner("jo", '"q\\uote"'), true],
    ["a password with a line feed", film("x\ny"), owner("jo", "x\ny"), true],
    [
      "the user name in an address",
      film("A", { direct_source: "http://h/live/jo/p/1.ts" }),
      owner("jo", "pw"),
      true,
    ],
    ["a password made of a lone surrogate", film("A \ud800 B"), owner("jo", "\ud800ab"), false],
    ["the password only in a field name", film("A", { s3cret: 1 }), owner("jo", "s3cret"), false],
  ] as const)("%s", (_, data, who, removed) => {
    const expected = redactCopy(data, who);
    const text = credentialFreeText(data, sliceItems(data.items), wireSlices(data), who);
    expect(textOfParts(text.parts)).toBe(wireText(expected.value));
    expect(text.removed).toBe(removed);
  });
});
