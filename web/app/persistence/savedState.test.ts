import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { invokeCommand } from "../../foundation/native/invoke";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { forgetProtectedForms } from "./protectedForm";
import { PROTECTED_PREFIX } from "../../foundation/persistence/protectedTexts";
import { hydrate, startPersistence, type HydrationResult } from "./savedState";
import { serializeSavedState } from "./testing/savedText";
import { SET_ASIDE_KEY, STATE_FILE, STATE_KEY } from "../../foundation/persistence/stateFile";
import {
  installFakeSecrets,
  type FakeSecrets,
} from "../../foundation/persistence/testing/fakeSecrets";
import { stateWritesDone } from "../../foundation/persistence/stateWriter";
import { PLAYLIST_FILE, PLAYLIST_KEY } from "./playlistFile";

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
/** The list's own file (the stand-in store takes its text inline). */
const playlistFile = () => shell.store.saved.get(PLAYLIST_FILE);
const playlistWrites = () =>
  shell.callsTo("plugin:store|set").filter((a) => a.key === PLAYLIST_KEY);
/** Every write queued so far is done (a list is sealed in slices, over several turns). */
const written = async () => {
  await flush();
  await stateWritesDone();
};
const channel = (id: number, address = `http://h/${id}`) => ({
  stream_id: id,
  num: id,
  name: `C${id}`,
  stream_type: "live",
  direct_source: address,
});

async function start(): Promise<HydrationResult> {
  const hydration = (await hydrate())!;
  stop = startPersistence(hydration, (failed) => reports.push(failed));
  return hydration;
}

/** A file as another run of the program wrote it, sealed with the current key. */
async function writtenByAnotherRun(change: () => void): Promise<void> {
  await start();
  change();
  await written();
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

  it("keeps an imported list sealed in its own file, its credential-bearing addresses included", async () => {
    const streams = [channel(1, "http://h:8080/live/jo/pw123/1.ts")];
    await writtenByAnotherRun(() =>
      s().importPlaylist(streams, [{ category_id: "m3u:", category_name: "" }]),
    );
    expect(JSON.stringify(file())).not.toContain("pw123");
    expect(JSON.stringify(playlistFile())).not.toContain("pw123");
    expect(savedRecord().source).toBe("m3u");
    expect(savedRecord().playlist).toBeUndefined();
    const saved = playlistFile()![PLAYLIST_KEY] as Record<string, unknown>;
    expect((saved.key as string).startsWith(PROTECTED_PREFIX)).toBe(true);
    await start();
    expect(s().source).toBe("m3u");
    expect(s().liveStreams).toEqual(streams);
    expect(s().liveCategories).toEqual([{ category_id: "m3u:", category_name: "" }]);
    // Read back, nothing is written again.
    s().setView("live");
    await written();
    expect(playlistWrites()).toHaveLength(1);
  });

  it("writes the list once per list: other saved changes write the record only", async () => {
    await start();
    s().importPlaylist([channel(1)], []);
    await written();
    expect(playlistWrites()).toHaveLength(1);
    const records = stateWrites().length;
    s().toggleFavorite(1);
    s().setLocale("de");
    await written();
    expect(playlistWrites()).toHaveLength(1);
    expect(stateWrites().length).toBeGreaterThan(records);
    // The record's writes never carry the list.
    expect(stateWrites().every((a) => !String(a.value).includes("http://h/1"))).toBe(true);
    expect(savedRecord().favorites).toEqual([1]);
    s().importPlaylist([channel(2)], []);
    await written();
    expect(playlistWrites()).toHaveLength(2);
  });

  it("empties the list's file once another source takes over", async () => {
    await writtenByAnotherRun(() => s().importPlaylist([channel(1)], []));
    expect(playlistFile()![PLAYLIST_KEY]).toBeDefined();
    await start();
    s().addProfile(subscription("a"));
    s().setActiveProfile("a");
    await written();
    expect(savedRecord().source).toBe("xtream");
    expect(playlistFile()![PLAYLIST_KEY]).toBeUndefined();
  });

  it.each([
    ["in protected form", true],
    ["in clear", false],
  ])(
    "reads a list an earlier build kept in the record (%s), then moves it to its own file",
    async (_, sealed) => {
      const playlist = { streams: [channel(3, "http://h/live/jo/pw123/3")], categories: [] };
      const inRecord = sealed
        ? (
            (await invokeCommand("protect_secrets", {
              texts: [JSON.stringify(playlist)],
            })) as string[]
          )[0]
        : playlist;
      shell.store.saved.set(STATE_FILE, {
        state: JSON.stringify({ version: 1, locale: "de", source: "m3u", playlist: inRecord }),
      });
      await start();
      expect(s().liveStreams).toEqual(playlist.streams);
      // Moved at once, without waiting for a change.
      await written();
      expect(savedRecord().playlist).toBeUndefined();
      expect(savedRecord().locale).toBe("de");
      expect(playlistWrites()).toHaveLength(1);
      expect(JSON.stringify([...shell.store.saved])).not.toContain("pw123");
      stop!();
      stop = undefined;
      resetAppStore();
      forgetProtectedForms();
      await start();
      expect(s().source).toBe("m3u");
      expect(s().liveStreams).toEqual(playlist.streams);
    },
  );

  it("drops an imported list that cannot be turned back, and empties its file", async () => {
    await writtenByAnotherRun(() => s().importPlaylist([channel(1)], []));
    secrets.forgetKey();
    await start();
    expect(s().liveStreams).toEqual([]);
    expect(s().source).toBeNull();
    s().setLocale("it");
    await written();
    expect(playlistFile()![PLAYLIST_KEY]).toBeUndefined();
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
