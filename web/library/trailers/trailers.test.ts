import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell } from "../../foundation/native/testing/fakeShell";
import {
  firstAvailableTrailer,
  isTrailerAvailable,
  resetTrailerAvailability,
} from "./availability";
import { commandMessage, readTrailerMessage } from "./frameMessages";
import { openTrailerOutside } from "./openTrailerOutside";
import { isTrailerAddress, trailerEmbedUrl } from "./trailerAddress";
import { hideNativeLayer } from "./TrailerPlayer";

const ID = "dQw4w9WgXcQ";
const WATCH = `https://www.youtube.com/watch?v=${ID}`;
const other = (id: string) => `https://www.youtube.com/watch?v=${id}`;

describe("watch addresses", () => {
  it.each([
    [WATCH, true],
    [`${WATCH}&t=10`, false],
    [`http://www.youtube.com/watch?v=${ID}`, false],
    ["https://www.youtube.com/watch?v=dQw4w9WgXc", false],
    [`https://youtube.com/watch?v=${ID}`, false],
    [`https://www.youtube.com/watch?list=x&v=${ID}`, false],
    [`https://www.youtube.com/embed/${ID}`, false],
    [`https://www.youtube.com/watch?v=${ID}\n`, false],
  ])("%j is a trailer address: %s", (address, expected) => {
    expect(isTrailerAddress(address)).toBe(expected);
  });

  it("builds the exact embed address", () => {
    expect(trailerEmbedUrl(WATCH, "fr", "http://127.0.0.1:5173")).toBe(
      `https://www.youtube-nocookie.com/embed/${ID}?autoplay=1&controls=0&rel=0&playsinline=1` +
        "&iv_load_policy=3&cc_load_policy=0&hl=fr&enablejsapi=1&origin=http%3A%2F%2F127.0.0.1%3A5173",
    );
  });
});

describe("frame messages", () => {
  const frame = {};
  const origins = ["https://www.youtube-nocookie.com", "https://www.youtube.com"];
  const from = (data: unknown, origin = origins[0], source: unknown = frame) =>
    readTrailerMessage({ data, origin, source }, frame, origins);

  it.each([
    [
      "a state text",
      '{"event":"infoDelivery","info":{"playerState":1,"currentTime":12.5}}',
      { state: 1, time: 12.5 },
    ],
    ["an object as it is", { event: "onError", info: 150 }, { error: true }],
    [
      "a time that is not finite",
      { info: { currentTime: Infinity, playerState: 2 } },
      { state: 2 },
    ],
    ["a time as text", { info: { currentTime: "12" } }, {}],
    ["unparsable text", "{nope", null],
    ["a list", "[1,2]", null],
  ])("reads %s", (_, data, expected) => {
    expect(from(data)).toEqual(expected);
  });

  it("reads nothing from another origin or window", () => {
    const error = { event: "onError" };
    expect(from(error, "https://evil.test")).toBeNull();
    expect(from(error, origins[1])).toEqual({ error: true });
    expect(from(error, origins[0], {})).toBeNull();
    expect(
      readTrailerMessage({ data: error, origin: origins[0], source: null }, null, origins),
    ).toBeNull();
  });

  it("writes commands as the player expects them", () => {
    expect(JSON.parse(commandMessage("seekTo", [20, true]))).toEqual({
      event: "command",
      func: "seekTo",
      args: [20, true],
    });
  });
});

describe("availability", () => {
  const asked: string[] = [];
  const answers = new Map<string, number | "fail">();
  beforeEach(() => {
    resetTrailerAvailability();
    asked.length = 0;
    answers.clear();
    vi.stubGlobal("fetch", async (url: string) => {
      asked.push(new URL(url).searchParams.get("url")!);
      const answer = answers.get(new URL(url).searchParams.get("url")!) ?? 200;
      if (answer === "fail") throw new TypeError("offline");
      return new Response("{}", { status: answer });
    });
  });
  afterEach(() => vi.unstubAllGlobals());

  it("asks the oEmbed endpoint with the watch address", async () => {
    let address = "";
    vi.stubGlobal("fetch", async (url: string) => {
      address = url;
      return new Response("{}");
    });
    await isTrailerAvailable(WATCH);
    expect(address).toBe(
      `https://www.youtube.com/oembed?format=json&url=${encodeURIComponent(WATCH)}`,
    );
  });

  it.each([
    [
      "404 then 200 gives the second",
      [WATCH, other("bbbbbbbbbbb")],
      { [WATCH]: 404 },
      other("bbbbbbbbbbb"),
    ],
    ["400 counts as gone too", [WATCH], { [WATCH]: 400 }, null],
    ["a server error counts as available", [WATCH], { [WATCH]: 500 }, WATCH],
    ["a failed check counts as available", [WATCH], { [WATCH]: "fail" }, WATCH],
    ["empty and invalid candidates are skipped", ["", undefined, `${WATCH}&x=1`, WATCH], {}, WATCH],
  ] as const)("%s", async (_, candidates, replies, expected) => {
    for (const [address, status] of Object.entries(replies)) answers.set(address, status);
    expect(await firstAvailableTrailer(candidates)).toBe(expected);
  });

  it("checks a candidate once, duplicates and later pages included", async () => {
    answers.set(WATCH, 404);
    expect(await firstAvailableTrailer([WATCH, WATCH, other("ccccccccccc")])).toBe(
      other("ccccccccccc"),
    );
    await firstAvailableTrailer([WATCH]);
    expect(asked).toEqual([WATCH, other("ccccccccccc")]);
  });

  it("never asks about an address that is not a watch address", async () => {
    expect(await isTrailerAvailable(`${WATCH}&t=1`)).toBe(false);
    expect(asked).toEqual([]);
  });
});

describe("outside the page", () => {
  let shell: ReturnType<typeof installFakeShell>;
  beforeEach(() => {
    shell = installFakeShell();
  });
  afterEach(() => shell.uninstall());

  it("opens only trailer addresses, and tells when nothing could", async () => {
    expect(await openTrailerOutside(WATCH)).toBe(true);
    expect(await openTrailerOutside("https://evil.test/watch?v=dQw4w9WgXcQ")).toBe(false);
    expect(shell.callsTo("open_link")).toEqual([{ url: WATCH }]);
    shell.handle("open_link", () => {
      throw new Error("link refused");
    });
    expect(await openTrailerOutside(WATCH)).toBe(false);
  });

  it("hides the native layer on an Android phone only", async () => {
    hideNativeLayer(true, true);
    hideNativeLayer(false, true);
    hideNativeLayer(true, false);
    await Promise.resolve();
    expect(shell.callsTo("plugin:zibplayer|set_layout")).toEqual([
      { mode: "hidden", keepFullscreen: true, scale: 1 },
      { mode: "hidden", scale: 1 },
    ]);
  });
});
