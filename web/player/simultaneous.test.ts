import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import type { Subscription } from "../catalog/types";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { MAIN_TEXTS_EN } from "../i18n/main";
import {
  isAccountSaturated,
  recheckDeniedPlayback,
  setSimultaneous,
  simultaneousCount,
  simultaneousLimit,
  simultaneousTexts,
} from "./simultaneous";

const NOW = 1_700_000_000_000;

function sub(id: string, extra: Partial<Subscription> = {}): Subscription {
  return {
    id,
    name: id,
    baseUrl: "http://a.example",
    username: "u",
    password: "p",
    createdAt: 1,
    ...extra,
  };
}

describe("simultaneousCount", () => {
  it.each([
    ["own record wins", { count: 2, at: 5 }, "3", 2],
    ["own record of 3", { count: 3, at: 0 }, undefined, 3],
    ["own count out of range falls back", { count: 4, at: 5 }, "2", 2],
    ["own count not an integer falls back", { count: 1.5, at: 5 }, undefined, 1],
    ["own time not finite falls back", { count: 2, at: NaN }, 3, 3],
    ["no record, text from the provider", undefined, "2", 2],
    ["no record, capped at 3", undefined, "10", 3],
    ["no record, rounded down", undefined, 2.9, 2],
    ["no record, zero", undefined, "0", 1],
    ["no record, garbage", undefined, "lots", 1],
    ["no record, absent", undefined, undefined, 1],
  ])("%s", (_, own, max, expected) => {
    const subscription = sub("a", own ? { simultaneous: own } : {});
    const info = max === undefined ? null : { max_connections: max };
    expect(simultaneousCount(subscription, info)).toBe(expected);
  });
});

describe("setSimultaneous", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
    resetAppStore();
  });
  afterEach(() => vi.useRealTimers());

  it("sets the record on every subscription of the same account and leaves others", () => {
    const other = sub("c", { baseUrl: "http://b.example" });
    appStore
      .getState()
      .setProfiles([
        sub("a"),
        sub("b", { baseUrl: " HTTP://A.example/ ", name: "same account" }),
        other,
      ]);
    setSimultaneous("a", 2);
    const [a, b, c] = appStore.getState().profiles;
    expect(a.simultaneous).toEqual({ count: 2, at: NOW });
    expect(b.simultaneous).toEqual({ count: 2, at: NOW });
    expect(c).toBe(other);
  });

  it("stamps later than an earlier choice made with a faster clock", () => {
    appStore.getState().setProfiles([sub("a", { simultaneous: { count: 1, at: NOW + 5000 } })]);
    setSimultaneous("a", 3);
    expect(appStore.getState().profiles[0].simultaneous).toEqual({ count: 3, at: NOW + 5001 });
  });

  it.each([
    ["unknown subscription", "zz", 2],
    ["zero", "a", 0],
    ["above the maximum", "a", 4],
    ["not an integer", "a", 1.5],
    ["not a number", "a", NaN],
  ])("ignores %s", (_, id, count) => {
    appStore.getState().setProfiles([sub("a")]);
    const before = appStore.getState().profiles;
    setSimultaneous(id, count);
    expect(appStore.getState().profiles).toBe(before);
  });
});

it("simultaneousTexts falls back to French and fills the name", () => {
  expect(simultaneousTexts("xx").title).toBe(simultaneousTexts("fr").title);
  expect(simultaneousTexts.text("en", "help", { name: "Home" })).toContain("“Home”");
});

describe("isAccountSaturated", () => {
  it.each([
    ["all of ten in use, as text", "10", "10", true],
    ["nine of ten in use, as text", "10", "9", false],
    ["more in use than allowed", 2, "3", true],
    ["no connection allowed", "0", "0", false],
    ["a negative limit", "-1", "5", false],
    ["a huge limit", "1e308", "5", false],
    ["empty counts", "", "", false],
    ["counts that are no number", "lots", "many", false],
    ["no counts", undefined, undefined, false],
  ])("%s: %s", (_, max, active, expected) => {
    expect(isAccountSaturated({ max_connections: max, active_cons: active })).toBe(expected);
  });
});

describe("simultaneousLimit", () => {
  beforeEach(() => resetAppStore());

  it("is the active Xtream Codes subscription's, else 1", () => {
    appStore.setState({
      profiles: [sub("a", { simultaneous: { count: 3, at: 1 } })],
      activeProfileId: "a",
      source: "xtream",
    });
    expect(simultaneousLimit(appStore.getState())).toBe(3);
    appStore.setState({ source: "m3u" });
    expect(simultaneousLimit(appStore.getState())).toBe(1);
  });
});

describe("the setting's texts", () => {
  it.each(["fr", "de", "en", "it"])("%s: only the name is filled in, in help", (locale) => {
    const t = simultaneousTexts(locale);
    expect(t.help).toContain("{name}");
    for (const key of ["title", "warning", "busy"] as const) expect(t[key]).not.toMatch(/[{}]/);
  });

  it("reads as the product says", () => {
    expect(simultaneousTexts("en").busy).toBe(
      "Your IPTV subscription is already in use on another device. Stop playback there or wait a minute, then try again.",
    );
    expect(simultaneousTexts.text("fr", "help", { name: "Salon" })).toBe(
      "Nombre d’appareils du foyer qui peuvent regarder en même temps avec l’abonnement « Salon ».",
    );
  });
});

describe("recheckDeniedPlayback", () => {
  let shell: FakeShell;
  const DENIED = MAIN_TEXTS_EN.mediaDenied;

  function account(active: string, max = "2") {
    return {
      status: 200,
      headers: { "content-type": "application/json" },
      chunks: [
        JSON.stringify({
          user_info: {
            auth: 1,
            status: "Active",
            active_cons: active,
            max_connections: max,
            allowed_output_formats: ["m3u8", "ts"],
          },
        }),
      ],
    };
  }

  beforeEach(() => {
    resetAppStore();
    shell = installFakeShell();
    appStore.setState({
      locale: "en",
      profiles: [sub("a")],
      activeProfileId: "a",
      source: "xtream",
    });
    appStore.getState().setPlayer({ url: "http://a.example/live/u/p/1.m3u8", sessionId: "s1" });
    appStore.getState().setPlayerError(DENIED);
  });
  afterEach(() => shell.uninstall());

  it.each([
    ["a full account says it is in use elsewhere", "2", 403, simultaneousTexts("en").busy],
    ["an account with a free connection keeps the access text", "1", 403, DENIED],
    ["a 404 is not looked into", "2", 404, DENIED],
  ])("%s", async (_, active, status, expected) => {
    shell.http.route("*", account(active));
    await recheckDeniedPlayback({ status }, "s1");
    expect(appStore.getState().player.error).toBe(expected);
    if (status !== 404) expect(appStore.getState().accountInfo?.active_cons).toBe(active);
  });

  it("an answer after another start changes nothing", async () => {
    let answer!: () => void;
    const arrived = new Promise<void>((ok) => (answer = ok));
    shell.http.route("*", () => {
      answer();
      return account("2");
    });
    const checked = recheckDeniedPlayback({ status: 401 }, "s1");
    await arrived;
    appStore.getState().setPlayer({ sessionId: "s2" });
    await checked;
    expect(appStore.getState().player.error).toBe(DENIED);
  });

  it("a failed account read changes nothing", async () => {
    shell.http.route("*", { status: 500, chunks: ["no"] });
    await recheckDeniedPlayback({ status: 403 }, "s1");
    expect(appStore.getState().player.error).toBe(DENIED);
    expect(appStore.getState().accountInfo).toBeNull();
  });
});
