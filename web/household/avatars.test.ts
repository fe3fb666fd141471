import { describe, expect, it } from "vitest";
import {
  assignAvatars,
  avatarCatalogue,
  avatarRotation,
  fixAssignedAvatars,
  suggestAvatar,
  viewerAvatar,
} from "./avatars";
import { viewer } from "./testing/viewer";

describe("avatarRotation", () => {
  it("rotates the candidates by the hash of the id", () => {
    const adults = [...avatarCatalogue.heroes, ...avatarCatalogue.classics];
    // "main": h = 3343801 over its code units, 3343801 mod 24 = 1.
    expect(avatarRotation("main", false)).toEqual([...adults.slice(1), adults[0]]);
    expect(avatarRotation("", false)).toEqual(adults);
    expect(avatarRotation("main", true)).toEqual([
      ...avatarCatalogue.kids.slice(3343801 % 6),
      ...avatarCatalogue.kids.slice(0, 3343801 % 6),
    ]);
  });

  it("keeps the hash within 32 bits for long ids", () => {
    const id = "z".repeat(40);
    let h = 0n;
    for (const c of id) h = (h * 31n + BigInt(c.charCodeAt(0))) % 2n ** 32n;
    expect(avatarRotation(id, false)[0]).toBe(
      [...avatarCatalogue.heroes, ...avatarCatalogue.classics][Number(h % 24n)],
    );
  });

  it("gives kids viewers the kids row only", () => {
    for (const id of ["main", "n-1", "n-2"])
      expect([...avatarRotation(id, true)].sort()).toEqual([...avatarCatalogue.kids].sort());
  });
});

describe("assignAvatars", () => {
  it('gives "main" alone "aviatrice"', () => {
    expect(assignAvatars([viewer("main")])).toEqual(new Map([["main", "aviatrice"]]));
  });

  it("gives distinct pictures while unused ones remain, the same in any list order", () => {
    const list = ["main", "n-b", "n-a", "n-c", "n-d"].map((id) => viewer(id));
    const assigned = assignAvatars(list);
    expect(new Set(assigned.values()).size).toBe(5);
    expect(assignAvatars([...list].reverse())).toEqual(assigned);
  });

  it("leaves letter viewers and tombstones out, and explicit choices count as used", () => {
    const first = avatarRotation("n-a", false)[0];
    const assigned = assignAvatars([
      viewer("main", { avatar: first }),
      viewer("n-a"),
      viewer("n-b", { avatar: "letter" }),
      viewer("n-c", { deleted: true }),
    ]);
    expect(assigned.get("main")).toBe(first);
    expect(assigned.get("n-a")).toBe(avatarRotation("n-a", false)[1]);
    expect(assigned.has("n-b")).toBe(false);
    expect(assigned.has("n-c")).toBe(false);
  });

  it("falls back to the rotation's first name once the kids row is used up", () => {
    const kids = Array.from({ length: 7 }, (_, i) => viewer(`k-${i}`, { kids: true }));
    const assigned = assignAvatars(kids);
    expect(new Set([...assigned.values()].slice(0, 6)).size).toBe(6);
    expect(assigned.get("k-6")).toBe(avatarRotation("k-6", true)[0]);
    expect([...assigned.values()].every((n) => avatarCatalogue.kids.includes(n))).toBe(true);
  });
});

describe("viewerAvatar", () => {
  const list = [viewer("main"), viewer("n-a", { avatar: "robot" })];
  it.each([
    ["letter", viewer("n-x", { avatar: "letter" }), undefined],
    ["an own picture", list[1], "robot"],
    ["an automatic one", list[0], "aviatrice"],
    ["a viewer not in the list", viewer("n-new"), avatarRotation("n-new", false)[0]],
  ])("%s", (_, v, expected) => {
    expect(viewerAvatar(v, list)).toBe(expected);
  });
});

describe("fixAssignedAvatars", () => {
  it("removing the middle of three keeps the third's picture", () => {
    const three = [viewer("main"), viewer("n-a"), viewer("n-b")];
    const before = assignAvatars(three);
    const fixed = fixAssignedAvatars(three, "n-a", 99);
    const removed = fixed.map((v) => (v.id === "n-a" ? { ...v, deleted: true as const } : v));
    expect(viewerAvatar(removed[2], removed)).toBe(before.get("n-b"));
    expect(removed[2]).toMatchObject({ avatar: before.get("n-b"), avatarAt: 99 });
    expect(fixed[1]).toBe(three[1]);
  });

  it("leaves explicit choices, letters and tombstones alone, and an unchanged list as it is", () => {
    const list = [
      viewer("main", { avatar: "star", avatarAt: 3 }),
      viewer("n-a", { avatar: "letter" }),
      viewer("n-b", { deleted: true }),
    ];
    expect(fixAssignedAvatars(list, "x", 5)).toBe(list);
  });
});

describe("suggestAvatar", () => {
  it("proposes the first picture of the rotation the others do not show", () => {
    const others = [viewer("main"), viewer("n-a")];
    const taken = new Set(assignAvatars(others).values());
    const suggestion = suggestAvatar([...others, viewer("n-new")], false, "n-new");
    expect(suggestion).toBe(avatarRotation("n-new", false).find((n) => !taken.has(n)));
    expect(avatarCatalogue.kids).toContain(suggestAvatar(others, true, "n-new"));
  });
});
