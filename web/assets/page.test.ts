// The page and the static files it and the style sheet name: brand images, fonts, licence note.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";

const web = join(__dirname, "..");
const pub = join(web, "public");

function files(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? files(join(folder, entry.name))
      : [relative(pub, join(folder, entry.name))],
  );
}

// The table tags of a WOFF2 file, read from its (uncompressed) table directory.
const KNOWN_TAGS: Record<number, string> = {
  1: "head",
  10: "glyf",
  11: "loca",
  39: "avar",
  47: "fvar",
  48: "gvar",
};
function tableTags(font: Buffer): string[] {
  const count = font.readUInt16BE(12);
  const tags: string[] = [];
  let at = 48;
  const base128 = () => {
    let value = 0;
    for (;;) {
      const byte = font[at++];
      value = value * 128 + (byte & 0x7f);
      if (!(byte & 0x80)) return value;
    }
  };
  for (let i = 0; i < count; i += 1) {
    const flags = font[at++];
    const index = flags & 0x3f;
    let tag = KNOWN_TAGS[index] ?? `#${index}`;
    if (index === 63) {
      tag = font.toString("latin1", at, at + 4);
      at += 4;
    }
    base128();
    const version = flags >> 6;
    const transformed = index === 10 || index === 11 ? version === 0 : version !== 0;
    if (transformed) base128();
    tags.push(tag);
  }
  return tags;
}

describe("page", () => {
  const html = readFileSync(join(web, "index.html"), "utf8");

  it("is the French-titled shell with one empty mount element", () => {
    expect(html).toMatch(/^<!doctype html>/i);
    expect(html).toMatch(/<html lang="fr" class="dark">/);
    expect(html).toContain("<title>ZibTV — Lecteur multimédia</title>");
    expect(html).toContain('<meta name="theme-color" content="#0A0A12" />');
    expect(html).toContain('<link rel="icon" type="image/svg+xml" href="/zibsoft-favicon.svg" />');
    expect(html).toMatch(
      /<body class="bg-stage text-ink antialiased">\s*<div id="root"><\/div>\s*<\/body>/,
    );
  });
});

describe("static files", () => {
  it("are the brand images, the fonts with their licence, and the avatars, nothing else", () => {
    const other = files(pub).filter((path) => !path.startsWith("avatars/"));
    expect(other.sort()).toEqual([
      "fonts/LICENSES.md",
      "fonts/inter-latin-ext.woff2",
      "fonts/inter-latin.woff2",
      "fonts/space-grotesk-latin-ext.woff2",
      "fonts/space-grotesk-latin.woff2",
      "zibsoft-favicon.svg",
      "zibsoft-symbol.svg",
      "zibtv-icon.svg",
    ]);
  });

  it.each([
    ["zibtv-icon.svg", "0 0 64 64"],
    ["zibsoft-symbol.svg", "603 120 79 147"],
    ["zibsoft-favicon.svg", "0 0 64 64"],
  ])("%s scales to its box (view box %s, no size)", (file, box) => {
    const svg = readFileSync(join(pub, file), "utf8");
    const root = svg.slice(0, svg.indexOf(">") + 1);
    expect(root).toContain(`viewBox="${box}"`);
    expect(root).not.toMatch(/\s(width|height)=/);
    expect(svg).not.toMatch(/<script|\son[a-z]+=/i);
  });

  it("the maker's symbol is an image named after the maker, in violet and cyan", () => {
    const svg = readFileSync(join(pub, "zibsoft-symbol.svg"), "utf8");
    expect(svg).toMatch(/role="img"/);
    expect(svg).toMatch(/aria-label="ZibSoft"/);
    expect(svg).toContain('fill="#7C5CFF"');
    expect(svg).toContain('fill="#22D3EE"');
  });

  // The fontsource files they were copied from: the weight-axis ("wght") variable subsets.
  it.each([
    ["inter-latin", "inter/files/inter-latin-wght-normal.woff2"],
    ["inter-latin-ext", "inter/files/inter-latin-ext-wght-normal.woff2"],
    ["space-grotesk-latin", "space-grotesk/files/space-grotesk-latin-wght-normal.woff2"],
    ["space-grotesk-latin-ext", "space-grotesk/files/space-grotesk-latin-ext-wght-normal.woff2"],
  ])("%s is the variable WOFF2 font of the package", (name, source) => {
    const font = readFileSync(join(pub, "fonts", `${name}.woff2`));
    expect(font.subarray(0, 4).toString("latin1")).toBe("wOF2");
    expect(tableTags(font)).toContain("fvar");
    expect(font.equals(readFileSync(join(web, "node_modules/@fontsource-variable", source)))).toBe(
      true,
    );
  });

  it("the licence note names both families and the SIL Open Font License 1.1", () => {
    const note = readFileSync(join(pub, "fonts/LICENSES.md"), "utf8");
    expect(note.split("\n")[0]).toBe("# Font licenses");
    expect(note).toContain("SIL Open Font License 1.1");
    expect(note).toMatch(/Inter[\s\S]*https:\/\//);
    expect(note).toMatch(/Space Grotesk[\s\S]*https:\/\//);
  });
});
