import { describe, expect, it } from "vitest";
import { normalizeViewers } from "./normalizeViewers";
import { defaultMainViewer } from "./viewers";

const viewer = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  name: `Viewer ${id}`,
  color: 1,
  kids: false,
  at: 10,
  ...extra,
});

describe("normalizeViewers", () => {
  it("puts a default main viewer first when the list has none", () => {
    expect(normalizeViewers(undefined)).toEqual([defaultMainViewer()]);
    expect(normalizeViewers([viewer("n-a")])).toEqual([defaultMainViewer(), viewer("n-a")]);
  });

  it.each([
    ["an id with a space", viewer("n a")],
    ["an id of 41 characters", viewer("x".repeat(41))],
    ["a colour out of the palette", viewer("n-a", { color: 6 })],
    ["a kids flag that is no boolean", viewer("n-a", { kids: "no" })],
    ["no time", viewer("n-a", { at: undefined })],
    ["no name", viewer("n-a", { name: 5 })],
  ])("drops a record with %s", (_, record) => {
    expect(normalizeViewers([viewer("main"), record])).toEqual([viewer("main")]);
  });

  it("keeps the first of two ids, cuts long names, keeps tombstones, revives the main viewer", () => {
    const list = normalizeViewers([
      viewer("main", { deleted: true }),
      viewer("n-a", { name: "n".repeat(40), avatar: "hero-1", avatarAt: 3 }),
      viewer("n-a", { name: "second" }),
      viewer("n-b", { deleted: true, name: "" }),
      viewer("n-c", { avatar: "../x" }),
    ]);
    expect(list).toEqual([
      viewer("main"),
      viewer("n-a", { name: "n".repeat(30), avatar: "hero-1", avatarAt: 3 }),
      viewer("n-b", { deleted: true, name: "" }),
      viewer("n-c"),
    ]);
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
