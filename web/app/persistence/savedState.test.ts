import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../state/store";
import { resetAppStore, subscription } from "../state/testing/resetStore";
import { forgetProtectedForms, PROTECTED_PREFIX } from "./protectedForm";
import { hydrate, startPersistence, type HydrationResult } from "./savedState";
import { serializeSavedState } from "./testing/savedText";
import { SET_ASIDE_KEY, STATE_FILE, STATE_KEY } from "../../foundation/persistence/stateFile";
import { installFakeSecrets, type FakeSecrets } from "./testing/fakeSecrets";

const s = () => appStore.getState();
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let shell: FakeShell;
let secrets: FakeSecrets;
let stop: (() => void) | undefined;
let reports: boolean[];

function file(): Record<string, unknown> | undefined {
  return shell.store.saved.get(STATE_FILE);
}
function savedRecord(): Record<string, unknown> {
  return JSON.parse(file()![STATE_KEY] as string);
}
const stateWrites = () => shell.callsTo("plugin:store|set").filter((a) => a.key === STATE_KEY);

async function start(): Promise<HydrationResult> {
  const hydration = (await hydrate())!;
  stop = startPersistence(hydration, (failed) => reports.push(failed));
  return hydration;
}

/** A file as another run of the program wrote it, sealed with the current key. */
async function writtenByAnotherRun(change: () => void): Promise<void> {
  await start();
  change();
  await flush();
  stop!();
  stop = undefined;
  resetAppStore();
  forgetProtectedForms();
}

beforeEach(() => {
  resetAppStore();
  forgetProtectedForms();
  shell = installFakeShell();
  secrets = installFakeSecrets(shell);
  reports = [];
});

afterEach(() => {
  stop?.();
  stop = undefined;
  shell.uninstall();
  vi.useRealTimers();
});

describe("the write rule", () => {
  it("writes only when a saved field changes the text", async () => {
    await start();
    s().setView("live");
    s().setPictureMode("fill");
    s().setAccountInfo(null);
    await flush();
    expect(stateWrites()).toHaveLength(0);
    s().toggleFavorite(7);
    await flush();
    expect(stateWrites()).toHaveLength(1);
    expect(savedRecord().favorites).toEqual([7]);
    s().toggleFavorite(7);
    await flush();
    expect(stateWrites()).toHaveLength(2);
    expect(savedRecord().favorites).toEqual([]);
    expect(reports).toEqual([false, false]);
  });

  it("keeps writes in order: a slow save is not overtaken", async () => {
    await start();
    const saves: (() => void)[] = [];
    const realSave = shell.store.saved;
    shell.handle("plugin:store|save", (args: { rid: number }) => {
      const entry = shell.store.loaded.get(args.rid)!;
      const snapshot = Object.fromEntries(entry.entries);
      return new Promise<null>((resolve) =>
        saves.push(() => {
          realSave.set(entry.path, snapshot);
          resolve(null);
        }),
      );
    });
    s().toggleFavorite(1);
    s().toggleFavorite(2);
    await flush();
    expect(stateWrites()).toHaveLength(1);
    saves.shift()!();
    await flush();
    expect(stateWrites()).toHaveLength(2);
    saves.shift()!();
    await flush();
    expect(savedRecord().favorites).toEqual([1, 2]);
  });

  it("after a failed write, the same text still writes and the error clears", async () => {
    await start();
    shell.store.failNext("plugin:store|save", "disk full");
    s().toggleFavorite(1);
    await flush();
    expect(reports).toEqual([true]);
    s().toggleFavorite(1);
    s().toggleFavorite(1);
    await flush();
    expect(reports.at(-1)).toBe(false);
    expect(savedRecord().favorites).toEqual([1]);
  });

  it("tries a failed write again by itself", async () => {
    vi.useFakeTimers();
    await start();
    shell.store.failNext("plugin:store|save", "disk full");
    s().setBufferSize("large");
    await vi.advanceTimersByTimeAsync(0);
    expect(reports).toEqual([true]);
    expect(file()).toBeUndefined();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reports).toEqual([true, false]);
    expect(savedRecord().bufferSize).toBe("large");
  });
});

describe("secrets at rest", () => {
  it("writes protected passwords; unchanged ones cost no further protection", async () => {
    await start();
    s().addProfile(subscription("a", { password: "s3cret pass" }));
    s().addProfile(subscription("b", { password: "" }));
    await flush();
    const text = file()![STATE_KEY] as string;
    expect(text).not.toContain("s3cret");
    const [a, b] = savedRecord().profiles as { password: string }[];
    expect(a.password.startsWith(PROTECTED_PREFIX)).toBe(true);
    expect(b.password).toBe("");
    s().setLocale("it");
    await flush();
    expect(shell.callsTo("protect_secrets")).toHaveLength(1);
  });

  it("never writes clear text when protection fails", async () => {
    vi.useFakeTimers();
    await start();
    secrets.failNextProtect();
    s().addProfile(subscription("a", { password: "s3cret" }));
    await vi.advanceTimersByTimeAsync(0);
    expect(reports).toEqual([true]);
    expect(stateWrites()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(reports).toEqual([true, false]);
    expect(JSON.stringify(file())).not.toContain("s3cret");
  });

  it("reads protected passwords back in clear", async () => {
    await writtenByAnotherRun(() => s().addProfile(subscription("a", { password: "s3cret" })));
    await start();
    expect(s().profiles[0].password).toBe("s3cret");
    // Unchanged after the read: nothing is written.
    await flush();
    expect(stateWrites()).toHaveLength(1);
  });

  it("a password that cannot be turned back: empty in the state, written back as it was", async () => {
    await writtenByAnotherRun(() => s().addProfile(subscription("a", { password: "s3cret" })));
    const sealed = (savedRecord().profiles as { password: string }[])[0].password;
    secrets.forgetKey();
    const hydration = await start();
    expect(hydration.storageError).toBe(false);
    expect(s().profiles).toEqual([subscription("a", { password: "" })]);
    s().setLocale("de");
    await flush();
    expect((savedRecord().profiles as { password: string }[])[0].password).toBe(sealed);
    // A new password replaces it.
    s().updateProfile(subscription("a", { password: "n3w", updatedAt: 2 }));
    await flush();
    const password = (savedRecord().profiles as { password: string }[])[0].password;
    expect(password).not.toBe(sealed);
    expect(password.startsWith(PROTECTED_PREFIX)).toBe(true);
  });

  it("rewrites an older file with clear passwords at once, protected", async () => {
    shell.store.saved.set(STATE_FILE, {
      state: JSON.stringify({
        version: 1,
        profiles: [subscription("a", { password: "old-clear" })],
      }),
    });
    await start();
    await flush();
    expect(s().profiles[0].password).toBe("old-clear");
    expect(JSON.stringify(file())).not.toContain("old-clear");
  });

  it("keeps an imported list protected, its credential-bearing addresses included", async () => {
    const streams = [
      {
        stream_id: 1,
        num: 1,
        name: "Une",
        stream_type: "live",
        direct_source: "http://h:8080/live/jo/pw123/1.ts",
      },
    ];
    await writtenByAnotherRun(() =>
      s().importPlaylist(streams, [{ category_id: "m3u:", category_name: "" }]),
    );
    expect(JSON.stringify(file())).not.toContain("pw123");
    expect((savedRecord().playlist as string).startsWith(PROTECTED_PREFIX)).toBe(true);
    await start();
    expect(s().source).toBe("m3u");
    expect(s().liveStreams).toEqual(streams);
  });

  it("drops an imported list that cannot be turned back", async () => {
    await writtenByAnotherRun(() =>
      s().importPlaylist(
        [{ stream_id: 1, name: "A", stream_type: "live", direct_source: "http://h/1" }],
        [],
      ),
    );
    secrets.forgetKey();
    await start();
    expect(s().liveStreams).toEqual([]);
    expect(s().source).toBeNull();
  });
});

describe("reading the saved state", () => {
  it.each([
    ["a newer version", JSON.stringify({ version: 2, locale: "de" })],
    ["a damaged text", '{"version":1,'],
  ])("sets %s aside and goes on saving", async (_, stored) => {
    shell.store.saved.set(STATE_FILE, { state: stored });
    const hydration = await start();
    expect(hydration.storageError).toBe(true);
    expect(s().locale).not.toBe("de");
    s().setBufferSize("low");
    await flush();
    expect(file()![SET_ASIDE_KEY]).toBe(stored);
    expect(savedRecord().bufferSize).toBe("low");
    expect(reports).toEqual([false]);
  });

  it("after a failed load, the next write loads again and keeps the unread state aside", async () => {
    const stored = JSON.stringify({ version: 1, locale: "de" });
    shell.store.saved.set(STATE_FILE, { state: stored });
    shell.store.failNext("plugin:store|load", "busy");
    const hydration = await start();
    expect(hydration.storageError).toBe(true);
    s().setBufferSize("low");
    await flush();
    expect(file()![SET_ASIDE_KEY]).toBe(stored);
    expect(savedRecord().bufferSize).toBe("low");
  });

  it("restores nothing when the caller no longer wants it", async () => {
    shell.store.saved.set(STATE_FILE, { state: JSON.stringify({ locale: "it" }) });
    appStore.setState({ locale: "fr" });
    expect(await hydrate(() => false)).toBeNull();
    expect(s().locale).toBe("fr");
  });

  it("accepts the record stored as an object, and starts from what it restored", async () => {
    shell.store.saved.set(STATE_FILE, { state: { version: 1, bufferSize: "xlarge" } });
    await start();
    expect(s().bufferSize).toBe("xlarge");
    expect(serializeSavedState(s())).toContain('"bufferSize":"xlarge"');
  });
});
