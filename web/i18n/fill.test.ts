import { describe, expect, it } from "vitest";
import { fillText } from "./fill";

describe("fillText", () => {
  it.each([
    [
      "replaces each named placeholder",
      "{n} channels from {name}.",
      { n: 12, name: "tv.m3u" },
      "12 channels from tv.m3u.",
    ],
    ["changes the first occurrence only", "{n} and {n}", { n: 1 }, "1 and {n}"],
    ["keeps a placeholder without a value", "Step {n} of {total}", { n: 2 }, "Step 2 of {total}"],
    ["keeps braces that are not placeholders", "{ n } {} {n}", { n: 3 }, "{ n } {} 3"],
    ["turns numbers into plain digits", "{n} %", { n: 0 }, "0 %"],
    ["shows $& in a value as written", "Delete {name}", { name: "A$&B" }, "Delete A$&B"],
    [
      "shows other $ patterns as written",
      "{name}",
      { name: "$1 $$ $` $' $<x>" },
      "$1 $$ $` $' $<x>",
    ],
    [
      "never fills a placeholder inside a value",
      "{name} · {n}",
      { name: "x{n}", n: 7 },
      "x{n} · 7",
    ],
    ["ignores inherited properties", "{toString}", {}, "{toString}"],
  ])("%s", (_case, template, values, expected) => {
    expect(fillText(template, values)).toBe(expected);
  });
});
