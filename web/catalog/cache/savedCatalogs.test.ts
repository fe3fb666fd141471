import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { canSaveCatalog, catalogFileName, catalogOwner, isCatalogFileId } from "./catalogFiles";
import {
  deleteSavedCatalogs,
  readSavedCatalog,
  touchSavedCatalog,
  writeSavedCatalog,
} from "./savedCatalogs";
import { withStoreFile } from "./storeFile";

const ID = "6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7f";
const sub = (
  extra: Partial<{ id: string; baseUrl: string; username: string; password: string }> = {},
) => ({
  id: ID,
  baseUrl: "http://provider.test:8080",
  username: "john",
  password: "s3cret",
  ...extra,
});

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  vi.useRealTimers();
});

describe("catalogue file names", () => {
  it.each([
    [ID, true],
    [ID.toUpperCase(), true],
    ["s1", false],
    ["", false],
    ["../../zibtv-state", false],
    [`${ID}-x`, false],
    ["6f1c2a4e8b1d4c7e9a512f3b4c5d6e7f", false],
    ["6f1c2a4e-8b1d-4c7e-9a51-2f3b4c5d6e7g", false],
    [42, false],
  ])("id %j becomes a file name: %s", (id, expected) => {
    expect(isCatalogFileId(id)).toBe(expected);
  });

  it("names the three files of a subscription", () => {
    expect(catalogFileName(ID, "movies")).toBe(`catalog-${ID}-movies.json`);
  });

  it("owns copies by address and user name, not by password", async () => {
    const owner = await catalogOwner(sub());
    expect(owner).toMatch(/^[0-9a-f]{64}$/);
    expect(await catalogOwner(sub({ password: "other" }))).toBe(owner);
    expect(await catalogOwner(sub({ username: "jane" }))).not.toBe(owner);
  });
});

describe("saved catalogue copies", () => {
  it("reads back what was written, with its date and its redaction mark", async () => {
    shell = installFakeShell();
    vi.useFakeTimers({ toFake: ["Date"], now: 1_000 });
    await writeSavedCatalog(sub(), "live", '{"kind":"live"}');
    await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}', true);
    expect(await readSavedCatalog(sub(), "live")).toEqual({
      raw: '{"kind":"live"}',
      savedAt: 1_000,
      redacted: false,
    });
    expect(await readSavedCatalog(sub(), "movies")).toEqual({
      raw: '{"kind":"movies"}',
      savedAt: 1_000,
      redacted: true,
    });
    expect(await readSavedCatalog(sub(), "series")).toBeUndefined();
    const file = shell.store.saved.get(catalogFileName(ID, "live"))!;
    expect(Object.keys(file)).toEqual(["catalog", "checked"]);
    expect(JSON.stringify(file)).not.toContain("s3cret");
  });

  it("passes on the address of a copy the program streams, once the owner matches", async () => {
    shell = installFakeShell();
    vi.useFakeTimers({ toFake: ["Date"], now: 2_000 });
    await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}');
    // The program serves the text apart: the answer lacks it and gives its address instead.
    shell.handle("plugin:store|get_bulk", ({ rid, key }: { rid: number; key: string }) => {
      const entry = shell!.store.loaded.get(rid)!.entries.get(key) as { data: string } | undefined;
      if (!entry) return null;
      const { data, ...value } = entry;
      return { value, bodyUrl: `http://zibtv.localhost:1/__zib_body/${data.length}` };
    });
    expect(await readSavedCatalog(sub(), "movies")).toEqual({
      bodyUrl: "http://zibtv.localhost:1/__zib_body/17",
      savedAt: 2_000,
      redacted: false,
    });
    expect(await readSavedCatalog(sub({ username: "other" }), "movies")).toBeUndefined();
    expect(await readSavedCatalog(sub(), "live")).toBeUndefined();
  });

  it("keeps the version groups written with the copy, and only those", async () => {
    shell = installFakeShell();
    vi.useFakeTimers({ toFake: ["Date"], now: 1_000 });
    const layout = { head: 20, slices: [3, 4] };
    const groupsOf = (text: string) => ({ text, layout });
    await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}', false, groupsOf('{"copy":"1"}'));
    expect((await readSavedCatalog(sub(), "movies"))?.groups).toEqual({
      raw: '{"copy":"1"}',
      layout,
    });
    // Groups of an earlier write do not go with a later copy.
    const file = () => shell!.store.saved.get(catalogFileName(ID, "movies"))!;
    const earlier = file().groups;
    vi.setSystemTime(2_000);
    await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}', false, groupsOf('{"copy":"2"}'));
    const later = file().groups as Record<string, unknown>;
    file().groups = earlier;
    expect((await readSavedCatalog(sub(), "movies"))?.groups).toBeUndefined();
    // Nor do groups without a layout that can be followed.
    for (const wrong of [undefined, { head: 0, slices: [] }, { head: 20, slices: [3, -1] }]) {
      file().groups = { ...later, layout: wrong };
      expect((await readSavedCatalog(sub(), "movies"))?.groups).toBeUndefined();
    }
    // A copy written without groups, or redacted, drops the ones it had.
    for (const [redacted, groups] of [
      [false, undefined],
      [true, groupsOf('{"copy":"3"}')],
    ] as const) {
      await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}', false, groupsOf("{}"));
      await writeSavedCatalog(sub(), "movies", '{"kind":"movies"}', redacted, groups);
      expect(Object.keys(file())).toEqual(["catalog", "checked"]);
      expect((await readSavedCatalog(sub(), "movies"))?.groups).toBeUndefined();
    }
  });

  it("a touch renews the date of the copy of the same owner only", async () => {
    shell = installFakeShell();
    vi.useFakeTimers({ toFake: ["Date"], now: 1_000 });
    await writeSavedCatalog(sub(), "live", "[]");
    vi.setSystemTime(5_000);
    await touchSavedCatalog(sub(), "live");
    expect((await readSavedCatalog(sub(), "live"))?.savedAt).toBe(5_000);
    // A new password keeps the copy; a new user name makes it foreign.
    expect((await readSavedCatalog(sub({ password: "new" }), "live"))?.raw).toBe("[]");
    expect(await readSavedCatalog(sub({ username: "jane" }), "live")).toBeUndefined();
    // A "checked" record of another owner does not extend the copy's own date.
    vi.setSystemTime(9_000);
    await touchSavedCatalog(sub({ username: "jane" }), "live");
    expect((await readSavedCatalog(sub(), "live"))?.savedAt).toBe(1_000);
  });

  it.each([
    ["a wrong version", { version: 2, owner: "", savedAt: 1, data: "[]" }],
    ["data that is no text", { version: 1, owner: "", savedAt: 1, data: [] }],
    ["no record", "text"],
  ])("gives none for %s", async (_, record) => {
    shell = installFakeShell();
    const owner = await catalogOwner(sub());
    const fixed = typeof record === "object" ? { ...record, owner } : record;
    shell.store.saved.set(catalogFileName(ID, "live"), { catalog: fixed });
    expect(await readSavedCatalog(sub(), "live")).toBeUndefined();
  });

  it("gives none on a store failure and reports no write failure", async () => {
    shell = installFakeShell();
    shell.store.failNext("plugin:store|save", "disk full");
    await expect(writeSavedCatalog(sub(), "live", "[]")).resolves.toBeUndefined();
    shell.store.failNext("plugin:store|get", "broken");
    expect(await readSavedCatalog(sub(), "live")).toBeUndefined();
  });

  it("never touches files for ids without the identifier shape, nor outside the program", async () => {
    shell = installFakeShell();
    for (const id of ["s1", "a_b-c", "..", "x".repeat(81)]) {
      expect(canSaveCatalog({ id })).toBe(false);
      await writeSavedCatalog(sub({ id }), "live", "[]");
      await touchSavedCatalog(sub({ id }), "live");
      await deleteSavedCatalogs(id);
      expect(await readSavedCatalog(sub({ id }), "live")).toBeUndefined();
    }
    expect(shell.calls).toEqual([]);
    shell.uninstall();
    shell = installFakeShell({ inside: false });
    await writeSavedCatalog(sub(), "live", "[]");
    expect(await readSavedCatalog(sub(), "live")).toBeUndefined();
    expect(shell.calls).toEqual([]);
  });

  it("empties the three files of a removed subscription", async () => {
    shell = installFakeShell();
    await writeSavedCatalog(sub(), "live", "[]");
    await writeSavedCatalog(sub(), "series", "[]");
    await deleteSavedCatalogs(ID);
    for (const kind of ["live", "movies", "series"] as const) {
      expect(await readSavedCatalog(sub(), kind)).toBeUndefined();
    }
    expect(shell.store.saved.get(catalogFileName(ID, "live"))).toEqual({});
    expect(shell.store.saved.has(catalogFileName(ID, "movies"))).toBe(false);
  });
});

describe("withStoreFile", () => {
  it("runs operations on one file one after another, a failure breaking nothing", async () => {
    shell = installFakeShell();
    const order: string[] = [];
    let release!: () => void;
    const slow = withStoreFile("a.json", async () => {
      order.push("slow start");
      await new Promise<void>((resolve) => (release = resolve));
      order.push("slow end");
      throw new Error("failed");
    });
    const next = withStoreFile("a.json", async () => void order.push("next"));
    const other = withStoreFile("b.json", async () => void order.push("other file"));
    await other;
    await vi.waitFor(() => expect(order).toContain("slow start"));
    release();
    await expect(slow).rejects.toThrow("failed");
    await next;
    expect(order).toEqual(["slow start", "other file", "slow end", "next"]);
    expect(shell.callsTo("plugin:resources|close")).toHaveLength(3);
  });
});
