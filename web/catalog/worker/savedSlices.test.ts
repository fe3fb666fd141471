import { describe, expect, it } from "vitest";
import { UNREADABLE_COPY } from "./constants";
import { itemCutter, type CopyFrame, type ListPlace } from "./savedSlices";

const bytesOf = (text: string) => new TextEncoder().encode(text);
const textOf = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

/** Cuts `text` fed in pieces of `piece` bytes (all at once when 0), slices of `size` items. */
function cut(text: string, size: number, piece: number, place?: ListPlace) {
  const slices: unknown[][] = [];
  const bytes = bytesOf(text);
  const take = (slice: Uint8Array) => slices.push(JSON.parse(textOf(slice)) as unknown[]);
  const cutter = itemCutter(size, take, undefined, place);
  const step = piece || bytes.length || 1;
  for (let at = 0; at < bytes.length; at += step) cutter.push(bytes.subarray(at, at + step));
  const frame: CopyFrame = cutter.end();
  return { slices, frame };
}

const framed = (frame: CopyFrame): unknown =>
  "whole" in frame ? undefined : JSON.parse(`${textOf(frame.before)}[]${textOf(frame.after)}`);

describe("cutting a saved copy into slices as its bytes come", () => {
  const copies: [string, string][] = [
    [
      "a copy as the program writes it",
      '{"kind":"live","categories":[{"a":1}],"items":[{"n":1},{"n":2},{"n":3}]}',
    ],
    [
      "spaces and line breaks everywhere",
      ' {\n "kind" : "x" ,\r\n\t"items" : [ 1 , {"a" : [ 2 ]} ,\n"s" ] \n} ',
    ],
    [
      "quotes, backslashes and marks inside texts",
      String.raw`{"items":["a\"b","c\\","\\\"]",",{}[]","\u0022","é ✓ 🎬"],"k":"\\"}`,
    ],
    [
      "items of every kind, nested",
      '{"items":[1,true,null,"x",{},[],[[1,[2]]],{"a":{"b":[{"c":"]"}]}},-0.5e3]}',
    ],
    ["keys after the list", '{"items":[1,2,3],"kind":"movies","categories":[]}'],
    [
      '"items" as a value and inside other objects',
      '{"name":"items","meta":{"items":[9]},"items":[1,2],"x":["items"]}',
    ],
    ["an empty list", '{"kind":"series","items":[]}'],
  ];

  it.each(copies)("%s: the same items and frame in any pieces", (_, text) => {
    const whole = JSON.parse(text) as { items: unknown[] };
    for (const piece of [0, 1, 2, 3, 7]) {
      for (const size of [1, 2, 3000]) {
        const { slices, frame } = cut(text, size, piece);
        expect(slices.flat(), `pieces of ${piece}, slices of ${size}`).toEqual(whole.items);
        expect(slices.every((s) => s.length > 0 && s.length <= size)).toBe(true);
        expect(framed(frame)).toEqual({ ...whole, items: [] });
      }
    }
  });

  it("gives each slice as soon as its last item is complete", () => {
    const seen: string[] = [];
    const cutter = itemCutter(2, (slice) => seen.push(textOf(slice)));
    cutter.push(bytesOf('{"items":[{"a":1},{"b":'));
    expect(seen).toEqual([]);
    cutter.push(bytesOf('2},{"c":3}'));
    expect(seen).toEqual(['[{"a":1},{"b":2}]']);
    cutter.push(bytesOf("]}"));
    expect(seen).toEqual(['[{"a":1},{"b":2}]', '[{"c":3}]']);
    cutter.end();
  });

  it.each([
    ["a list at the top", "[1,2]"],
    ["an escaped key", String.raw`{"\u0069tems":[1],"items":[2]}`],
    ["two lists of items", '{"items":[1],"items":[2]}'],
    ["a second key of items", '{"items":[1],"items":2}'],
    ["a trailing comma", '{"items":[1,]}'],
    ["two commas", '{"items":[1,,2]}'],
    ["a leading comma", '{"items":[,1]}'],
    ["a cut-off copy", '{"items":[1,2'],
  ])("%s makes the copy unreadable", (_, text) => {
    expect(() => cut(text, 2, 1)).toThrow(UNREADABLE_COPY);
  });

  it("leaves a text without a list whole, for the parser to judge", () => {
    const texts = ["{oops", '{"kind":"live","items":{}}', '{"items":"x","other":[1]}', ""];
    for (const text of texts) {
      const { frame, slices } = cut(text, 2, 1);
      expect(slices).toEqual([]);
      expect(frame).toEqual({ whole: bytesOf(text) });
    }
  });
});

describe("cutting a list that is the whole text", () => {
  it.each([
    ["a plain list", '[{"n":1},"]",[2,[3]],null]'],
    ["spaces around it", " \n [ 1 ,\t2 ] \r\n"],
    ["an empty list", "[]"],
  ])("%s: the same items in any pieces, nothing around them", (_, text) => {
    const whole = JSON.parse(text) as unknown[];
    for (const piece of [0, 1, 3]) {
      const { slices, frame } = cut(text, 2, piece, "top");
      expect(slices.flat()).toEqual(whole);
      if ("whole" in frame) throw new Error("expected a list");
      expect(textOf(frame.before).trim() + textOf(frame.after).trim()).toBe("");
    }
  });

  it.each([
    ["an object", '{"items":[1]}'],
    ["a mark before the list", "\ufeff[1]"],
    ["a text after the list", "[1] x"],
    ["a second list", "[1][2]"],
    ["a number", "42"],
  ])("%s is no list to cut", (_, text) => {
    expect(() => cut(text, 2, 1, "top")).toThrow(UNREADABLE_COPY);
  });
});
