import { describe, expect, it } from "vitest";
import { manifestOffer } from "./manifest";

const desktop = { kind: "linux-x64" };
const entry = { file: "zibtv-9.0.0.run", signature: "c2ln" };
const good = { version: "9.0.0", notes: { en: "New" }, desktop: { "linux-x64": entry } };

describe("manifestOffer", () => {
  it("offers the entry of this installer kind with the text notes", () => {
    expect(manifestOffer({ ...good, notes: { en: "New", fr: 3, de: null } }, desktop)).toEqual({
      version: "9.0.0",
      notes: { en: "New" },
      entry,
    });
    expect(
      manifestOffer({ version: "9.0.0", desktop: { "linux-x64": entry } }, desktop)?.notes,
    ).toEqual({});
  });

  it.each([
    ["a list", []],
    ["a text", "9.0.0"],
    ["null", null],
    ["a number", 9],
  ])("fails on a body that is %s", (_, body) => {
    expect(() => manifestOffer(body, desktop)).toThrow();
  });

  it.each([
    ["a version of other parts", { ...good, version: "9.x" }],
    ["a version with an empty part", { ...good, version: "9..0" }],
    ["a version that is a number", { ...good, version: 9 }],
    ["no version", { desktop: good.desktop }],
    ["notes as a text", { ...good, notes: "New" }],
    ["notes as a list", { ...good, notes: ["New"] }],
    ["desktop as a list", { ...good, desktop: [entry] }],
    ["android as a text", { ...good, android: "arm64-v8a" }],
    ["no entry of this kind", { ...good, desktop: { "windows-x64": entry } }],
    ["an entry without signature", { ...good, desktop: { "linux-x64": { file: entry.file } } }],
    ["an empty signature", { ...good, desktop: { "linux-x64": { ...entry, signature: "" } } }],
    [
      "a signature of another type",
      { ...good, desktop: { "linux-x64": { ...entry, signature: 7 } } },
    ],
    ["an empty file", { ...good, desktop: { "linux-x64": { ...entry, file: "" } } }],
    [
      "a file of another type",
      { ...good, desktop: { "linux-x64": { ...entry, file: ["a.run"] } } },
    ],
    [
      "a file with a lone surrogate",
      { ...good, desktop: { "linux-x64": { ...entry, file: "a\ud800.run" } } },
    ],
    ["an entry that is a text", { ...good, desktop: { "linux-x64": "a.run" } }],
  ])("offers nothing for %s", (_, body) => {
    expect(manifestOffer(body, desktop)).toBeNull();
  });

  it("never takes an inherited field for an entry", () => {
    expect(manifestOffer({ ...good, desktop: {} }, { kind: "constructor" })).toBeNull();
    expect(manifestOffer({ ...good, android: {} }, { abis: ["toString"] })).toBeNull();
  });

  it("takes the Android entry of the first of the device's ABIs that the manifest lists", () => {
    const android = {
      "armeabi-v7a": { file: "v7.apk", sha256: "aa" },
      "arm64-v8a": { file: "v8.apk", sha256: "bb" },
    };
    const offer = (abis: string[], list: object = android) =>
      manifestOffer({ version: "9.0.0", android: list }, { abis })?.entry ?? null;
    expect(offer(["arm64-v8a", "armeabi-v7a"])).toEqual({ file: "v8.apk", sha256: "bb" });
    expect(offer(["x86", "armeabi-v7a"])).toEqual({ file: "v7.apk", sha256: "aa" });
    expect(offer(["x86"])).toBeNull();
    expect(offer([])).toBeNull();
    expect(offer(["arm64-v8a"], { "arm64-v8a": { file: "v8.apk" } })).toBeNull();
  });
});
