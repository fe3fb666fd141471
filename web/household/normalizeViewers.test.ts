import { describe, expect, it } from "vitest";
import { normalizeViewers, parseViewer } from "./normalizeViewers";
import { defaultMainViewer } from "./viewers";

const viewer = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  name: `Viewer ${id}`,
  color: 1,
  kids: false,
  at: 10,
  ...extra,
});

const ids = (list: { id: string; deleted?: true }[]) =>
  list.map((v) => (v.deleted ? `${v.id}†` : v.id));

describe("normalizeViewers", () => {
  it("puts a default main viewer first when the list has none", () => {
    expect(normalizeViewers(undefined)).toEqual([defaultMainViewer()]);
    expect(normalizeViewers({ main: viewer("main") })).toEqual([defaultMainViewer()]);
    expect(normalizeViewers([viewer("n-a")])).toEqual([defaultMainViewer(), viewer("n-a")]);
  });

  it.each([
    ["an id with a space", viewer("n a")],
    ["an id of 41 characters", viewer("x".repeat(41))],
    ["no id", { ...viewer("x"), id: undefined }],
    ["no time", viewer("n-a", { at: undefined })],
    ["an endless time", viewer("n-a", { at: Infinity })],
    ["no name", viewer("n-a", { name: 5 })],
    ["no object", "n-a"],
  ])("drops a record with %s", (_, record) => {
    expect(normalizeViewers([viewer("main"), record])).toEqual([viewer("main")]);
  });

  it("keeps an id of 40 letters, digits, _ and -", () => {
    const id = `a_-9${"z".repeat(36)}`;
    expect(ids(normalizeViewers([viewer(id)]))).toEqual(["main", id]);
  });

  it("keeps the first of two ids, cuts long names, keeps tombstones, revives the main viewer", () => {
    const list = normalizeViewers([
      viewer("main", { deleted: true }),
      viewer("n-a", { name: "n".repeat(40), avatar: "pirate", avatarAt: 3 }),
      viewer("n-a", { name: "second" }),
      viewer("main", { name: "second main" }),
      viewer("n-b", { deleted: true, name: "" }),
      viewer("n-c", { avatar: "../x" }),
    ]);
    expect(list).toEqual([
      viewer("main"),
      viewer("n-a", { name: "n".repeat(30), avatar: "pirate", avatarAt: 3 }),
      viewer("n-b", { deleted: true, name: "" }),
      viewer("n-c"),
    ]);
  });

  it.each([
    // [case, saved list, ids kept († a tombstone)]
    [
      "six live viewers edited at one time keep the lower ids; tombstones after them stay",
      [
        ...["main", "a", "b", "c", "d", "e"].map((id) => viewer(id)),
        viewer("t", { deleted: true }),
      ],
      ["main", "a", "b", "c", "d", "t†"],
    ],
    [
      // What two devices that each added a fifth viewer hold after a sync, in either order.
      "six live viewers keep main and the four edited last, wherever they stand",
      [
        viewer("main"),
        viewer("a", { at: 50 }),
        viewer("b", { at: 10 }),
        viewer("c", { at: 40 }),
        viewer("d", { at: 30 }),
        viewer("e", { at: 20 }),
      ],
      ["main", "a", "c", "d", "e"],
    ],
    [
      "the main viewer after five live ones is kept and counts as one of the five",
      [...["a", "b", "c", "d", "e"].map((id) => viewer(id)), viewer("main")],
      ["a", "b", "c", "d", "main"],
    ],
    [
      "a missing main viewer takes one of the five places",
      ["a", "b", "c", "d", "e"].map((id) => viewer(id)),
      ["main", "a", "b", "c", "d"],
    ],
  ])("%s", (_, saved, expected) => {
    expect(ids(normalizeViewers(saved))).toEqual(expected);
  });

  it("keeps the main viewer after forty other entries, within forty in all", () => {
    const tombs = Array.from({ length: 45 }, (_, i) => viewer(`t-${i}`, { deleted: true }));
    const list = normalizeViewers([...tombs, viewer("main", { name: "Me" })]);
    expect(list).toHaveLength(40);
    expect(list.at(-1)).toEqual(viewer("main", { name: "Me" }));
    expect(list[38].id).toBe("t-38");
  });

  it("keeps at most 5 live viewers and 40 records", () => {
    const live = Array.from({ length: 8 }, (_, i) => viewer(`n-${i}`));
    const tombs = Array.from({ length: 50 }, (_, i) => viewer(`t-${i}`, { deleted: true }));
    const list = normalizeViewers([...live, ...tombs]);
    expect(list).toHaveLength(40);
    expect(list[0]).toEqual(defaultMainViewer());
    expect(list.filter((v) => !v.deleted).map((v) => v.id)).toEqual([
      "main",
      "n-0",
      "n-1",
      "n-2",
      "n-3",
    ]);
  });
});

describe("parseViewer", () => {
  it.each([
    // [case, fields of the saved record, what they read as]
    ["colour 6", { color: 6 }, { color: 0 }],
    ["colour -1", { color: -1 }, { color: 0 }],
    ["colour 2.5", { color: 2.5 }, { color: 0 }],
    ["colour as text", { color: "3" }, { color: 0 }],
    ["colour 5", { color: 5 }, { color: 5 }],
    ["kids as text", { kids: "yes" }, { kids: false }],
    ["kids true", { kids: true }, { kids: true }],
    ["deleted as 1", { deleted: 1 }, {}],
    ["avatarAt without a picture", { avatarAt: 5 }, {}],
    ["an endless avatarAt", { avatar: "star", avatarAt: Infinity }, { avatar: "star" }],
    ["a picture and its time", { avatar: "star", avatarAt: 5 }, { avatar: "star", avatarAt: 5 }],
    [
      "no picture, the letter",
      { avatar: "letter", avatarAt: 5 },
      { avatar: "letter", avatarAt: 5 },
    ],
    ["the older dino", { avatar: "dino" }, { avatar: "dinosaure" }],
    ["the older alien", { avatar: "alien" }, { avatar: "ovni" }],
    [
      "the older astronaut",
      { avatar: "astronaut", avatarAt: 2 },
      { avatar: "astronaute", avatarAt: 2 },
    ],
    ["a legacy name", { avatar: "panda", avatarAt: 2 }, {}],
    ["an address", { avatar: "https://x.test/a.svg" }, {}],
    ["a path", { avatar: "../../secret" }, {}],
    ["an inherited key", { avatar: "toString" }, {}],
  ])("%s", (_, fields, expected) => {
    const base = { name: "Anna", color: 1, kids: false, at: 3 };
    const read = { id: "n-a", ...base, color: 1, kids: false, ...expected };
    expect(parseViewer("n-a", { ...base, ...fields })).toEqual(read);
  });

  it("keeps markup and control characters as text and cuts any name to 30", () => {
    const markup = '<img src=x onerror="alert(1)">\u0000\u0007';
    expect(parseViewer("n-a", { name: markup, at: 1 })?.name).toBe(markup.slice(0, 30));
    expect(parseViewer("n-a", { name: "y".repeat(10_000), at: 1 })?.name).toBe("y".repeat(30));
    // A cut through a character drops its first half.
    expect(parseViewer("n-a", { name: `${"a".repeat(29)}😀`, at: 1 })?.name).toBe("a".repeat(29));
  });
});
