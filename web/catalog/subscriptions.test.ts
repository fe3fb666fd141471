import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startProvider, type Provider } from "../../tools/provider/index.js";
import { accountKey } from "./accountKey";
import {
  addTestedSubscription,
  hostName,
  normalizeSubscriptionForm,
  parseSubscriptionLink,
  planSubscriptionUpdate,
  planTestedSubscription,
  subscriptionFromForm,
  testSubscription,
  type SubscriptionActions,
} from "./subscriptions";
import type { AccountInfo, Subscription } from "./types";
import { INVALID_BASE_URL } from "./xtream/errors";

describe("parseSubscriptionLink", () => {
  it.each([
    [
      "no scheme, a port, encoded user and password",
      "  iptv.example.com:8080/get.php?username=jo%20hn&password=a%26b&type=m3u_plus&output=ts ",
      { baseUrl: "http://iptv.example.com:8080", username: "jo hn", password: "a&b" },
    ],
    [
      "player_api with a trailing slash and https",
      "https://Host.TV/player_api.php/?password=%20pw&username=%20u%20",
      { baseUrl: "https://host.tv", username: "u", password: " pw" },
    ],
    [
      "a panel path",
      "http://h.tv/panel/get.php?username=u&password=p",
      { baseUrl: "http://h.tv/panel", username: "u", password: "p" },
    ],
  ])("reads %s", (_name, text, expected) => {
    expect(parseSubscriptionLink(text)).toEqual(expected);
  });

  it.each([
    ["no password", "http://h.tv/get.php?username=u"],
    ["an empty password", "http://h.tv/get.php?username=u&password="],
    ["a blank user name", "http://h.tv/get.php?username=%20&password=p"],
    ["a further path segment", "http://h.tv/get.php/more?username=u&password=p"],
    ["another file", "http://h.tv/playlist.m3u?username=u&password=p"],
    ["credentials in the address", "http://a:b@h.tv/get.php?username=u&password=p"],
    ["another scheme", "ftp://h.tv/get.php?username=u&password=p"],
    ["text that does not parse", "http://[bad/get.php?username=u&password=p"],
  ])("refuses %s", (_name, text) => {
    expect(parseSubscriptionLink(text)).toBeNull();
  });
});

describe("the form", () => {
  it("trims all but the password and adds a scheme", () => {
    expect(
      normalizeSubscriptionForm({
        name: "  Mine ",
        baseUrl: " host.tv:8080/ ",
        username: " u ",
        password: "  p ",
      }),
    ).toEqual({
      name: "Mine",
      baseUrl: "http://host.tv:8080",
      username: "u",
      password: "  p ",
    });
    expect(
      normalizeSubscriptionForm({ name: "", baseUrl: "https://h.tv", username: "u", password: "p" })
        .baseUrl,
    ).toBe("https://h.tv");
  });

  it("fails as the base address fails", () => {
    expect(() =>
      normalizeSubscriptionForm({ name: "", baseUrl: "ftp://h.tv", username: "u", password: "p" }),
    ).toThrow(INVALID_BASE_URL);
  });

  it("builds a new subscription", () => {
    expect(
      subscriptionFromForm({ name: "N", baseUrl: "h.tv", username: "u", password: "p" }, "id-1", 5),
    ).toEqual({
      id: "id-1",
      name: "N",
      baseUrl: "http://h.tv",
      username: "u",
      password: "p",
      createdAt: 5,
    });
  });

  it("hostName gives the host", () => {
    expect(hostName("http://iptv.example.com:8080/panel")).toBe("iptv.example.com");
  });
});

describe("accountKey", () => {
  it.each([
    [{ baseUrl: " HTTP://Host.tv/// ", username: " jo hn " }, "http%3A%2F%2Fhost.tv~jo%20hn"],
    [{ baseUrl: "http://h.tv", username: "a~b|c" }, "http%3A%2F%2Fh.tv~a~b%7Cc"],
    [{ baseUrl: "http://h.tv", username: "\uD800" }, "http%3A%2F%2Fh.tv~%EF%BF%BD"],
  ])("%o → %s", (subscription, key) => {
    expect(accountKey(subscription)).toBe(key);
  });
});

const sub = (over: Partial<Subscription> = {}): Subscription => ({
  id: "s1",
  name: "Home",
  baseUrl: "http://h.tv",
  username: "u",
  password: "p",
  createdAt: 1,
  ...over,
});

describe("planTestedSubscription", () => {
  const ids = () => "new-id";

  it("adds an unknown account under its host name", () => {
    expect(
      planTestedSubscription(
        [sub()],
        { baseUrl: "http://other.tv:81", username: "u", password: "p" },
        50,
        ids,
      ),
    ).toEqual({
      change: "add",
      profile: {
        id: "new-id",
        name: "other.tv",
        baseUrl: "http://other.tv:81",
        username: "u",
        password: "p",
        createdAt: 50,
      },
    });
  });

  it("updates the password of a known account, keeping its id and name", () => {
    const plan = planTestedSubscription(
      [sub({ updatedAt: 3 })],
      { baseUrl: "HTTP://H.TV/", username: " u", password: "new" },
      50,
      ids,
    );
    expect(plan).toEqual({ change: "update", profile: sub({ password: "new", updatedAt: 50 }) });
  });

  it("only activates a known account with the same password", () => {
    const existing = sub();
    const plan = planTestedSubscription(
      [existing],
      { baseUrl: "http://h.tv", username: "u", password: "p" },
      50,
      ids,
    );
    expect(plan.change).toBe("none");
    expect(plan.profile).toBe(existing);
  });
});

describe("adding a tested subscription against the provider", () => {
  let provider: Provider;
  beforeAll(async () => {
    provider = await startProvider({
      username: "jo hn",
      password: "s3cret&",
      live: 5,
      movies: 5,
      series: 2,
    });
  });
  afterAll(() => provider.close());

  function store(initial: Subscription[] = []) {
    const calls: string[] = [];
    let profiles = initial;
    let info: AccountInfo | undefined;
    const actions: SubscriptionActions = {
      profiles: () => profiles,
      addProfile: (p) => {
        calls.push(`add ${p.id}`);
        profiles = [...profiles, p];
      },
      updateProfile: (p) => {
        calls.push(`update ${p.id}`);
        profiles = profiles.map((q) => (q.id === p.id ? p : q));
      },
      activateProfile: (id) => calls.push(`activate ${id}`),
      setAccountInfo: (i) => {
        info = i;
      },
    };
    return { actions, calls, get: () => ({ profiles, info }) };
  }

  const link = () => ({
    baseUrl: `${provider.url}/`,
    username: provider.username,
    password: provider.password,
  });

  it("tests the account before anything changes", async () => {
    expect(await testSubscription(link(), { fetch })).toMatchObject({
      baseUrl: provider.url,
      info: { status: "Active" },
    });
    // A wrong password is refused by the server; an address it never reaches is no answer.
    expect(await testSubscription({ ...link(), password: "wrong" }, { fetch })).toEqual({
      refused: true,
    });
    expect(await testSubscription({ ...link(), baseUrl: "ftp://x" }, { fetch })).toBeNull();
  });

  it.each([
    ["an expired account with a message", { status: "Expired", message: "Line expired" }],
    ["a disabled account without one", { status: "Disabled" }],
  ])("tells %s from no answer", async (_name, user) => {
    provider.setAnswer("account", { user_info: { auth: 1, ...user } });
    try {
      const s = store();
      const outcome = await addTestedSubscription(link(), s.actions, { fetch, newId: () => "x" });
      expect(outcome).toEqual(
        "message" in user ? { refused: true, message: user.message } : { refused: true },
      );
      expect(s.calls).toEqual([]);
    } finally {
      provider.setAnswer("account", undefined);
    }
  });

  it("adds, activates and stores the account details", async () => {
    const s = store();
    const name = await addTestedSubscription(link(), s.actions, {
      fetch,
      now: () => 99,
      newId: () => "fresh",
    });
    expect(name).toBe("127.0.0.1");
    expect(s.calls).toEqual(["add fresh", "activate fresh"]);
    expect(s.get().profiles[0]).toEqual({
      id: "fresh",
      name: "127.0.0.1",
      baseUrl: provider.url,
      username: "jo hn",
      password: "s3cret&",
      createdAt: 99,
    });
    expect(s.get().info?.status).toBe("Active");
  });

  it("updates the password of the same account instead of adding it twice", async () => {
    const s = store([
      sub({
        id: "old",
        name: "Mine",
        baseUrl: provider.url,
        username: "jo hn",
        password: "before",
      }),
    ]);
    expect(
      await addTestedSubscription(link(), s.actions, {
        fetch,
        now: () => 7,
        newId: () => "unused",
      }),
    ).toBe("Mine");
    expect(s.calls).toEqual(["update old", "activate old"]);
    expect(s.get().profiles).toEqual([
      sub({
        id: "old",
        name: "Mine",
        baseUrl: provider.url,
        username: "jo hn",
        password: "s3cret&",
        updatedAt: 7,
      }),
    ]);
  });

  it("changes nothing when the check fails", async () => {
    const s = store();
    expect(
      await addTestedSubscription({ ...link(), password: "wrong" }, s.actions, {
        fetch,
        newId: () => "x",
      }),
    ).toEqual({ refused: true });
    expect(s.calls).toEqual([]);
    expect(s.get().info).toBeUndefined();
  });
});

describe("planSubscriptionUpdate", () => {
  const oldKey = accountKey(sub());
  const state = {
    profiles: [sub({ updatedAt: 10 })],
    categoryPrefs: {
      [`${oldKey}|live`]: { order: ["1"] },
      [`${oldKey}|movies`]: { order: ["2"] },
      [`${accountKey(sub({ username: "v" }))}|movies`]: { order: ["kept"] },
      "other|live": { order: [] },
    },
    householdAccount: { account: oldKey, device: "TV", at: 1 },
  };

  it("returns null for an unknown id", () => {
    expect(planSubscriptionUpdate(state, "nope", { name: "x" }, 5)).toBeNull();
  });

  it("a new name alone moves nothing and keeps the stored updatedAt", () => {
    expect(planSubscriptionUpdate(state, "s1", { name: "Renamed" }, 5)).toEqual({
      profile: sub({ name: "Renamed", updatedAt: 10 }),
    });
  });

  it("a new user name copies preferences to the new key and moves the household account", () => {
    const plan = planSubscriptionUpdate(
      state,
      "s1",
      { username: "v", id: "hijack" } as Partial<Subscription>,
      5,
    )!;
    const newKey = accountKey(sub({ username: "v" }));
    expect(plan.profile).toEqual(sub({ username: "v", updatedAt: 10 }));
    expect(plan.categoryPrefs).toEqual({
      ...state.categoryPrefs,
      [`${newKey}|live`]: { order: ["1"] },
      // An entry already under the new key is not overwritten.
      [`${newKey}|movies`]: { order: ["kept"] },
    });
    expect(plan.householdAccount).toEqual({ account: newKey, device: "", at: 5 });
  });

  it("leaves the map and a household account of another account alone", () => {
    const plan = planSubscriptionUpdate(
      { ...state, categoryPrefs: {}, householdAccount: { account: "other", device: "", at: 1 } },
      "s1",
      { baseUrl: "http://new.tv" },
      5,
    )!;
    expect(plan.categoryPrefs).toBeUndefined();
    expect(plan.householdAccount).toBeUndefined();
  });
});
