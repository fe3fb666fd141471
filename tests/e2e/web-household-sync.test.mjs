// Household screens in two Chromium pages of the built app and the loopback household
// service: linking from the settings and from the first-run guide, removing a device,
// erasing the household, and a start at the subscription's limit taking the playback over.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser } from "./lib/browser.mjs";
import { serveFolder } from "./lib/static-server.mjs";
import { webDist } from "./lib/paths.mjs";
import { importWebModule } from "./lib/web-module.mjs";
import {
  householdPages,
  playFilm,
  playing,
  section,
  startHouseholdProvider,
  WAIT,
} from "./fixtures/householdSync/pages.mjs";
import { startSyncService } from "../../tools/sync/index.js";
import { createMedia, mediaFixtures } from "../../tools/media/index.js";

let provider;
let service;
let server;
let browser;
let t;
let pages;
let openApp;
let openSyncSettings;
let button;
let shownCode;
let sendCode;
let deviceRows;
let untilDevices;
let rename;
let syncNow;
let untilStored;

before(async () => {
  const media = createMedia({ dir: await mediaFixtures(), cors: true });
  [provider, service, server, t] = await Promise.all([
    startHouseholdProvider(media),
    startSyncService(),
    serveFolder(webDist),
    importWebModule("i18n/main/index.ts").then((m) => m.mainTexts("en")),
  ]);
  browser = await launchBrowser({ locale: "en-GB" });
  ({
    pages,
    openApp,
    openSyncSettings,
    button,
    shownCode,
    sendCode,
    deviceRows,
    untilDevices,
    rename,
    syncNow,
    untilStored,
  } = householdPages({ browser, provider, service, appUrl: server.url, t }));
});
after(async () => {
  await browser?.close();
  await Promise.all([server?.close(), provider?.close(), service?.close()]);
});

let sender;
let receiver;

test("links from the settings by the code the other device shows", async () => {
  [sender, receiver] = await Promise.all([openApp({ subscription: true }), openApp()]);
  await Promise.all([openSyncSettings(sender), openSyncSettings(receiver)]);
  await button(receiver, t.syncShowCode).click();
  const code = await shownCode(receiver);
  assert.ok(await receiver.getByRole("img", { name: t.syncQrLabel }).isVisible());

  await button(sender, t.syncEnterCode).click();
  await sendCode(sender, code, receiver);
  await sender.locator(`${section} [data-link-status]`, { hasText: t.syncSent }).waitFor(WAIT);
  const status = receiver.locator(`${section} [data-link-status]`);
  await status.filter({ hasText: "This device is linked with" }).waitFor(WAIT);
  assert.match(await status.innerText(), /linked with .+\. IPTV subscription added\./);

  await Promise.all([untilDevices(sender, 2), untilDevices(receiver, 2)]);
  assert.match(await deviceRows(receiver).first().innerText(), /this device|ago|minute/);
  const saved = await receiver.evaluate(() => window.__fakeShell.disk());
  assert.match(JSON.stringify(saved), /Home IPTV/);
});

test("links through the receive dialog of the first-run guide", async () => {
  const guest = await openApp({ guide: true });
  await guest.click("[data-quick-primary]", WAIT);
  await guest.click("[data-quick-join]", WAIT);
  const code = await shownCode(guest, "dialog[open]");
  await button(sender, t.syncLinkAnother).click();
  await sendCode(sender, code, guest);
  await guest.locator("[data-link-joined]").waitFor(WAIT);
  await guest.click("[data-link-start]");
  // The subscription came along: the guide goes on with its languages, then closes.
  await guest.click("[data-quick-done]", WAIT);
  await guest.locator("[data-quick-done]").waitFor({ state: "detached", ...WAIT });
  await untilDevices(sender, 3);
});

test("removes another device, which then says so", async () => {
  await untilDevices(receiver, 3);
  const third = pages[2];
  const row = sender.locator(`${section} [data-sync-device]:not([data-sync-device="own"])`);
  const names = await row.allInnerTexts();
  assert.equal(names.length, 2);
  // The newest other device is the guide's one: remove it.
  const removeButtons = sender.locator(`${section} button[aria-label^="${t.syncRemove} · "]`);
  const before = await removeButtons.count();
  await removeButtons.first().click();
  await sender.locator("dialog[open] [data-confirm]").click();
  await untilDevices(sender, before);
  await openSyncSettings(third);
  await assert.doesNotReject(async () => {
    for (let i = 0; i < 60; i++) {
      const gone = third.locator(`${section} [data-sync-gone]`);
      if ((await gone.count()) > 0) return;
      const now = third.locator(`${section} [data-sync-now]`);
      if ((await now.count()) > 0 && (await now.isEnabled())) await now.click();
      await third.waitForTimeout(500);
    }
    throw new Error("never removed");
  });
  assert.ok(
    [t.syncRemoved, t.syncErased].includes(
      await third.locator(`${section} [data-sync-gone]`).innerText(),
    ),
  );
});

test("erasing on one device leaves the other with the erased status after its next pass", async () => {
  await button(sender, t.syncErase).click();
  await sender.locator("dialog[open] [data-confirm]").click();
  await button(sender, t.syncShowCode).waitFor(WAIT);
  await assert.doesNotReject(async () => {
    for (let i = 0; i < 60; i++) {
      if ((await receiver.locator(`${section} [data-sync-gone]`).count()) > 0) return;
      const now = button(receiver, t.syncNow);
      if ((await now.count()) > 0 && (await now.isEnabled())) await now.click();
      await receiver.waitForTimeout(500);
    }
    throw new Error("never erased");
  });
  assert.equal(await receiver.locator(`${section} [data-sync-gone]`).innerText(), t.syncErased);
  await button(receiver, t.syncShowCode).waitFor(WAIT);
  await button(receiver, t.syncEnterCode).waitFor(WAIT);
});

test("at the limit a start asks to watch here; yes stops the other, cancel withdraws", async () => {
  // A version the browser plays itself: the film's mp4 one.
  const film = Array.from({ length: provider.catalogue.sizes.movies }, (_, i) =>
    provider.catalogue.movie(i),
  ).find((m) => m.container_extension === "mp4").stream_id;
  const [first, second] = await Promise.all([
    openApp({ subscription: true }),
    openApp({ subscription: true }),
  ]);
  await Promise.all([openSyncSettings(first), openSyncSettings(second)]);
  await button(second, t.syncShowCode).click();
  const code = await shownCode(second);
  await button(first, t.syncEnterCode).click();
  await sendCode(first, code, second);
  await Promise.all([untilDevices(first, 2), untilDevices(second, 2)]);
  await rename(first, "Kitchen");
  await rename(second, "Lounge");
  await Promise.all([syncNow(first), syncNow(second)]);

  await playFilm(first, film);
  await playing(first);
  // The other device counts a playback once its presence is on the service.
  await untilStored(first, "play", (p) => p?.kind === "film");
  await syncNow(second);
  await playFilm(second, film);
  const question = second.locator("[data-watch-here]");
  await question.waitFor(WAIT);
  assert.match(await question.innerText(), /already in use on “Kitchen”/);
  await second.click("[data-watch-here-yes]");
  await second.locator("[data-watch-here-stopping]").waitFor(WAIT);
  await first.getByText("Playback stopped: someone is watching on “Lounge”").first().waitFor(WAIT);
  await playing(second);

  // Now the first asks to take it back, and cancels while the other is being stopped.
  // It syncs once the new playback's presence is there: a sync younger than 15 s is trusted.
  await untilStored(second, "play", (p) => p?.kind === "film");
  await syncNow(first);
  await playFilm(first, film);
  await first.locator("[data-watch-here]").waitFor(WAIT);
  await first.click("[data-watch-here-yes]");
  await first.locator("[data-watch-here-stopping]").waitFor(WAIT);
  await first.click("[data-watch-here-cancel]");
  await first.locator("[data-watch-here]").waitFor({ state: "detached", ...WAIT });
  // The request is withdrawn and the local start dropped. Whether the other device had already
  // seen the request depends on when its own pass ran.
  await untilStored(second, "stop", (request) => request === null);
  await first.waitForFunction(
    () => document.querySelector("video[data-player-video]") === null,
    undefined,
    WAIT,
  );
});

test("no page error", () => {
  assert.deepEqual(
    pages.flatMap((p) => p.errors),
    [],
  );
});
