// The test program updates itself from the loopback household service over HTTPS: the dialog
// for a newer version; a package altered after signing shows the signature text, leaves no
// package behind and the program goes on; the genuine package then downloads with progress,
// is started with "/P /UPDATE /R", and the program exits with 0 after saving its state.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { access, chmod, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { filesUnder, isolatedRun, withProgram, writeGuidedState } from "./lib/programRuns.mjs";
import { testBuildDir, testProgramPath } from "./lib/program.mjs";
import { until } from "./lib/until.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { TEST_SYNC_PORT, signPackage, testBuildFiles } from "../../tools/sync/testBuild.js";

const PACKAGE = "zibtv-9.0.0.run";
const SIGNATURE_TEXT = "The file received is not signed by ZibSoft: update refused.";
const DIALOG = "[data-update-dialog]";

let work;
let dirs;
let env;
let service;
let record;
let exitFile;
let launcher;
let genuine;
let served;

// A package that writes its arguments to `record` and exits; padded so that its download
// takes long enough for the progress to be seen.
const packageScript = (recordFile) =>
  `#!/bin/sh\nprintf '%s\\n' "$@" > '${recordFile}'\nexit 0\n` +
  `# ${"0".repeat(79)}\n`.repeat(40_000);

before(async () => {
  await access(testProgramPath).catch(() => {
    throw new Error(`no test program at ${testProgramPath}: build with scripts/build`);
  });
  const files = testBuildFiles(testBuildDir);
  work = await mkdtemp(join(tmpdir(), "zib-native-update-"));
  ({ dirs, env } = await isolatedRun());
  record = join(work, "installer-arguments");
  exitFile = join(work, "exit-status");
  const folder = join(work, "served");
  await mkdir(folder);
  served = join(folder, PACKAGE);
  genuine = join(work, PACKAGE);
  await writeFile(genuine, packageScript(record));
  const signature = signPackage(files, genuine, "9.0.0");
  // Altered after signing: the same signature no longer fits.
  await writeFile(served, packageScript(record).replace("exit 0", "exit 7"));
  await writeFile(
    join(folder, "latest.json"),
    JSON.stringify({
      version: "9.0.0",
      notes: { en: "Faster start" },
      desktop: { "linux-x64": { file: PACKAGE, signature } },
    }),
  );
  service = await startSyncService({
    port: TEST_SYNC_PORT,
    updates: folder,
    tls: files,
  });
  // The driver starts the program through this, which keeps its exit status.
  launcher = join(work, "launch");
  await writeFile(launcher, `#!/bin/sh\n'${testProgramPath}' "$@"\necho $? > '${exitFile}'\n`);
  await chmod(launcher, 0o755);
  await writeGuidedState(dirs.config, {});
});
after(async () => {
  await service?.close();
  await rm(work, { recursive: true, force: true });
  await rm(dirs.root, { recursive: true, force: true });
});

const updatesFolder = () => join(dirs.data, "app.zibtv.player", "updates");
async function savedState() {
  const file = (await filesUnder(dirs.config)).find((f) => f.endsWith("/zibtv-state.bin"));
  return JSON.parse(JSON.parse(await readFile(file, "utf8")).state);
}

test("the dialog, a refused altered package, then the genuine one installed", async () => {
  await withProgram({ env, program: testProgramPath, binary: launcher }, async (program) => {
    // The first check runs 15 s after the start.
    await program.waitFor(() => document.querySelector("[data-update-dialog]") !== null);
    assert.equal(
      await program.evaluate(() => document.querySelector("dialog[open] h2")?.textContent),
      "ZibTV 9.0.0 is available",
    );
    assert.equal(
      await program.evaluate(() => document.activeElement?.hasAttribute("data-update-install")),
      true,
    );

    await program.evaluate(() => document.querySelector("[data-update-install]").click());
    await program.waitFor(
      (text) => document.querySelector("[data-update-dialog] [role=alert]")?.textContent === text,
      SIGNATURE_TEXT,
    );
    const left = await filesUnder(updatesFolder()).catch(() => []);
    assert.deepEqual(left, []);
    await assert.rejects(access(record));
    // The program goes on: the dialog answers, Install may be pressed again.
    assert.equal(
      await program.evaluate(() => document.querySelector("[data-update-install]").disabled),
      false,
    );

    // A setting changed just before installing is saved on the way out.
    await program.evaluate(async () => {
      const menu = [...document.querySelectorAll('[data-tv-region="menu"] nav button')];
      menu.find((b) => b.getAttribute("aria-label") === "Settings").click();
      for (let i = 0; i < 100 && !document.querySelector('[data-settings-category="display"]'); i++)
        await new Promise((ok) => setTimeout(ok, 50));
      document.querySelector('[data-settings-category="display"]').click();
      for (let i = 0; i < 100 && !document.querySelector('[data-settings-section="density"]'); i++)
        await new Promise((ok) => setTimeout(ok, 50));
      document.querySelector('[data-settings-section="density"] [data-choice="xlarge"]').click();
    });
    await writeFile(served, await readFile(genuine));
    service.setFaults("trickle=20,trickle-bytes=131072,action=package");
    await program.evaluate(() => {
      window.__updateProgress = [];
      new MutationObserver(() => {
        const text = document.querySelector("[data-update-progress] p")?.textContent;
        if (text && window.__updateProgress.at(-1) !== text) window.__updateProgress.push(text);
      }).observe(document.body, {
        subtree: true,
        childList: true,
        characterData: true,
      });
      document.querySelector("[data-update-install]").click();
    });
    const seen = await until(
      () => program.evaluate(() => window.__updateProgress.find((t) => !/ 0 %$/.test(t))),
      "a progress above 0",
    );
    assert.match(seen, /^Downloading… [0-9]+ %$/);
    await until(
      async () => (await readFile(exitFile, "utf8")).trim() === "0",
      "the program's exit with 0",
      60_000,
    );
  });
  assert.equal(await readFile(record, "utf8"), "/P\n/UPDATE\n/R\n");
  const state = await savedState();
  assert.ok(
    Object.entries(state).some(([key, value]) => /density/i.test(key) && value === "xlarge"),
    JSON.stringify(state),
  );
  assert.equal(service.requests.filter((r) => r.url === "/app/latest.json").length, 1);
});
