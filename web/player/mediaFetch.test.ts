import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../app/native/testing/fakeShell";
import { appStore } from "../app/state/store";
import { resetAppStore, subscription } from "../app/state/testing/resetStore";
import { mediaFetch } from "./mediaFetch";

const ADDRESS = "http://cdn.test/live/1.ts";

let shell: FakeShell | undefined;
afterEach(() => {
  shell?.uninstall();
  shell = undefined;
  resetAppStore();
});

async function sentConfig() {
  shell = installFakeShell();
  shell.http.route(ADDRESS, { status: 200, chunks: ["ts"] });
  await mediaFetch(ADDRESS, { signal: new AbortController().signal });
  return shell.callsTo("plugin:http|fetch")[0].clientConfig as Record<string, unknown>;
}

describe("mediaFetch in the program", () => {
  it("names the active subscription, whose network the address may reach", async () => {
    appStore.setState({
      profiles: [subscription("a", { baseUrl: "http://provider.test:8080/player_api.php" })],
      activeProfileId: "a",
      source: "xtream",
    });
    expect(await sentConfig()).toMatchObject({
      url: ADDRESS,
      subscription: "http://provider.test:8080",
    });
  });

  it("names none without an active subscription", async () => {
    appStore.setState({ source: "m3u", activeProfileId: null });
    expect(await sentConfig()).not.toHaveProperty("subscription");
  });
});
