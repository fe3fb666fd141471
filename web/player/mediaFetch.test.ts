import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../foundation/native/testing/fakeShell";
import { appStore } from "../household/state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { subscription } from "../catalog/testing/records";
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
  // The network an address may reach is the one its data came from.
  it.each([
    [
      "the active subscription",
      {
        profiles: [subscription("a", { baseUrl: "http://provider.test:8080/player_api.php" })],
        activeProfileId: "a",
        source: "xtream" as const,
      },
      "http://provider.test:8080",
    ],
    [
      "the imported list's origin",
      { source: "m3u" as const, playlistOrigin: "http://192.168.1.5:8000/" },
      "http://192.168.1.5:8000/",
    ],
    ["a list read from a file: no network", { source: "m3u" as const }, "file:"],
  ])("names %s", async (_name, state, named) => {
    appStore.setState(state);
    expect(await sentConfig()).toMatchObject({ url: ADDRESS, subscription: named });
  });

  it("names none without a source", async () => {
    appStore.setState({ source: null, activeProfileId: null });
    expect(await sentConfig()).not.toHaveProperty("subscription");
  });
});
