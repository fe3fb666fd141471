// The 42 viewer pictures: one file per catalogue name, drawn in the house style, safe to inline.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import catalogue from "./catalogue.json";
// @ts-expect-error: the drawing script is plain JavaScript run by Node
import { drawAvatar } from "./draw.mjs";
// @ts-expect-error: as above
import { HEROES } from "./heroes.mjs";
// @ts-expect-error: as above
import { CLASSICS } from "./classics.mjs";
// @ts-expect-error: as above
import { SPORT } from "./sport.mjs";
// @ts-expect-error: as above
import { KIDS } from "./kids.mjs";

const folder = join(__dirname, "../../public/avatars");
const names = Object.values(catalogue).flat();
const scenes = { ...HEROES, ...CLASSICS, ...SPORT, ...KIDS };
const read = (name: string) => readFileSync(join(folder, `${name}.svg`), "utf8");

describe("avatar catalogue", () => {
  it("has four rows of 12, 12, 12 and 6 unique names", () => {
    expect(Object.keys(catalogue)).toEqual(["heroes", "classics", "sport", "kids"]);
    expect(Object.values(catalogue).map((row) => row.length)).toEqual([12, 12, 12, 6]);
    expect(new Set(names).size).toBe(42);
  });

  it("has exactly one picture per name, and no other file", () => {
    expect(readdirSync(folder).sort()).toEqual(names.map((name) => `${name}.svg`).sort());
  });

  it("matches the drawing script (the files were regenerated after the last change)", () => {
    for (const name of names) expect(read(name), name).toBe(drawAvatar(name, scenes[name]));
  });
});

describe.each(names)("%s", (name) => {
  const svg = read(name);
  const root = svg.slice(0, svg.indexOf(">") + 1);

  it("is a square scene without size, script or outside reference", () => {
    expect(root).toContain('viewBox="0 0 200 200"');
    expect(root).not.toMatch(/\s(width|height)=/);
    expect(svg).not.toMatch(/<script|<foreignObject|\son[a-z]+=|javascript:/i);
    expect([...svg.matchAll(/href="([^"]*)"/g)].every(([, ref]) => ref.startsWith("#"))).toBe(true);
    const size = statSync(join(folder, `${name}.svg`)).size;
    expect(size).toBeGreaterThanOrEqual(1800);
    expect(size).toBeLessThanOrEqual(5632);
  });

  it("keeps its identifiers under its own prefix", () => {
    const ids = [...svg.matchAll(/\sid="([^"]+)"/g)].map(([, id]) => id);
    expect(ids.length).toBeGreaterThanOrEqual(3);
    expect(ids.every((id) => id.startsWith(`zav-${name}-`))).toBe(true);
    const refs = [...svg.matchAll(/(?:url\(#|href="#)([^)"]+)/g)].map(([, id]) => id);
    expect(refs.every((id) => ids.includes(id))).toBe(true);
  });

  it("has a four-stop vertical sky, a glow, and a backlit figure drawn twice", () => {
    const sky = svg.match(
      /<linearGradient id="[^"]+-sky" x1="0" y1="0" x2="0" y2="1">(.*?)<\/linearGradient>/,
    );
    expect(sky?.[1].match(/<stop /g)).toHaveLength(4);
    expect(svg).toMatch(/<radialGradient id="[^"]+-glow"/);
    const uses = [...svg.matchAll(/<use href="#zav-[^"]+-fig"([^>]*)\/>/g)];
    expect(uses.length).toBeGreaterThanOrEqual(2);
    const [dx, dy] = (uses[0][1].match(/translate\(([-\d.]+) ([-\d.]+)\)/) ?? [])
      .slice(1)
      .map(Number);
    expect(Math.hypot(dx, dy)).toBeGreaterThanOrEqual(1);
    expect(Math.hypot(dx, dy)).toBeLessThanOrEqual(2);
    const scale = svg.match(
      /<g transform="translate\(([\d.]+) 200\) scale\(([\d.]+)\) translate\(-[\d.]+ -200\)">/,
    );
    expect(scale).not.toBeNull();
    expect(Number(scale![2])).toBeGreaterThanOrEqual(0.88);
    expect(Number(scale![2])).toBeLessThanOrEqual(1.15);
  });
});

it("no two pictures share a figure", () => {
  const figures = names.map((name) =>
    read(name)
      .match(/<g id="zav-[^"]+-fig">(.*?)<\/g><\/defs>/)![1]
      .replace(/zav-[a-z]+-/g, ""),
  );
  expect(new Set(figures).size).toBe(42);
});
