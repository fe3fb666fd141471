// What the tests of the real program share: a run's own folders without a keyring, one
// program session from the page's first paint to its close, and the files it leaves.
import { loopbackSubscription } from "./loopbackSubscription.mjs";
import { mkdir, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { makeXdgDirs, startProgram, xdgEnv } from "./program.mjs";

/** This run's XDG folders and an environment without a Secret Service, so keys stay local. */
export async function isolatedRun() {
  const dirs = await makeXdgDirs();
  const env = {
    ...xdgEnv(dirs),
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dirs.root, "no-bus")}`,
  };
  return { dirs, env };
}

/** Starts the program, waits for the application root, runs `body` and closes it again. */
export async function withProgram(options, body) {
  const program = await startProgram(options);
  try {
    await program.waitFor(() => document.querySelector('[data-testid="app-root"]') !== null);
    return await body(program);
  } finally {
    await program.close();
  }
}

/** Ends the first-run guide on screen with its first choice and "Later". */
export async function finishGuide(program) {
  await program.evaluate(() => document.querySelector("[data-quick-primary]").click());
  await program.waitFor(() => document.querySelector("[data-quick-later]") !== null);
  await program.evaluate(() => document.querySelector("[data-quick-later]").click());
}

/** Every file below `dir`. */
export async function filesUnder(dir) {
  const out = [];
  for (const entry of await readdir(dir, {
    withFileTypes: true,
    recursive: true,
  })) {
    if (entry.isFile()) out.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return out;
}

/** A saved state past the first-run guide, in English, with `record` on top. */
export function writeGuidedState(configDir, record) {
  return writeSavedState(configDir, {
    version: 1,
    quickStartDone: true,
    locale: "en",
    ...record,
  });
}

/** Writes a saved state the program reads at its next start, in its file's own wrapping. */
export async function writeSavedState(configDir, state, identifier = "app.zibtv.player") {
  const folder = join(configDir, identifier);
  await mkdir(folder, { recursive: true });
  await writeFile(
    join(folder, "zibtv-state.bin"),
    JSON.stringify({ state: JSON.stringify(state) }),
  );
}

/** A saved state that starts on the loopback provider's channel `channelId`; `extra` on top. */
export function writeLastChannelState(configDir, provider, channelId, extra = {}) {
  const id = "5b0c6a2e-1f3d-4c5e-9a7b-c1d2e3f4a5b6";
  return writeGuidedState(configDir, {
    startScreen: "lastChannel",
    ...loopbackSubscription(provider, id),
    history: [channelId],
    ...extra,
  });
}

/** The provider answers its account with only these output formats allowed. */
export async function allowOnlyFormats(provider, formats) {
  provider.setAnswer("account", undefined);
  const q = new URLSearchParams({ username: provider.username, password: provider.password });
  const account = await (await fetch(`${provider.url}/player_api.php?${q}`)).json();
  account.user_info.allowed_output_formats = formats;
  provider.setAnswer("account", account);
}
