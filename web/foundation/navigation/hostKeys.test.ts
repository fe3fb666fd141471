// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installKeyInjector, recentNativeKeys } from "./hostKeys";

afterEach(() => {
  delete globalThis.ZibKeys;
  document.body.innerHTML = "";
});

describe("recentNativeKeys", () => {
  const long = "x".repeat(60);
  it.each<[string, unknown, unknown[]]>([
    ["no host object", undefined, []],
    [
      "recent throwing",
      {
        recent: () => {
          throw new Error("gone");
        },
      },
      [],
    ],
    ["an empty JSON object", { recent: () => "{}" }, []],
    ["invalid JSON", { recent: () => "[{" }, []],
    ["a non-text answer", { recent: () => [{ code: 1, name: "a", at: 2 }] }, []],
    ["no recent method", {}, []],
    [
      "well-formed and malformed entries",
      {
        recent: () =>
          JSON.stringify([
            { code: 19, name: "DPAD_UP", at: 100, extra: true },
            { code: "19", name: "DPAD_UP", at: 100 },
            { code: 20, name: 5, at: 100 },
            { code: 21, name: "DPAD_LEFT", at: null },
            null,
            { code: 4, name: long, at: 101 },
          ]),
      },
      [
        { code: 19, name: "DPAD_UP", at: 100 },
        { code: 4, name: "x".repeat(40), at: 101 },
      ],
    ],
  ])("%s", (_, host, expected) => {
    globalThis.ZibKeys = host as typeof globalThis.ZibKeys;
    expect(recentNativeKeys()).toEqual(expected);
  });
});

describe("zibKey", () => {
  it("dispatches the key on the focused element, the body when nothing is focused", () => {
    installKeyInjector();
    document.body.innerHTML = `<button id="b"></button>`;
    const seen: { target: string; key: string; repeat: boolean; code: string; type: string }[] = [];
    document.addEventListener("keydown", (e) =>
      seen.push({
        target: (e.target as Element).tagName,
        key: e.key,
        repeat: e.repeat,
        code: e.code,
        type: e.type,
      }),
    );
    document.addEventListener("keyup", (e) =>
      seen.push({
        target: (e.target as Element).tagName,
        key: e.key,
        repeat: e.repeat,
        code: e.code,
        type: e.type,
      }),
    );
    globalThis.zibKey!("ArrowDown", "keydown", 0);
    document.getElementById("b")!.focus();
    globalThis.zibKey!("OK", "keydown", 3);
    globalThis.zibKey!("OK", "keyup", 0);
    expect(seen).toEqual([
      { target: "BODY", key: "ArrowDown", repeat: false, code: "", type: "keydown" },
      { target: "BUTTON", key: "OK", repeat: true, code: "", type: "keydown" },
      { target: "BUTTON", key: "OK", repeat: false, code: "", type: "keyup" },
    ]);
  });

  it("ignores calls without a key or an event type", () => {
    installKeyInjector();
    let count = 0;
    document.addEventListener("keydown", () => count++);
    globalThis.zibKey!("", "keydown", 0);
    (globalThis.zibKey as unknown as (k: unknown, t: unknown, c: unknown) => void)(5, "keydown", 0);
    (globalThis.zibKey as unknown as (k: unknown, t: unknown, c: unknown) => void)("OK", null, 0);
    expect(count).toBe(0);
  });
});
