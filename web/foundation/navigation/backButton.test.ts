// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../native/testing/fakeShell";
import { installFakeLayout, focused, page } from "./testing/fakeLayout";
import { assembleStoreAfresh } from "../state/testing/freshStore";

const device = vi.hoisted(() => ({ phone: false, disabled: 0 }));
vi.mock("./device", () => ({
  isPhone: () => device.phone,
  disableDeviceClasses: () => void device.disabled++,
}));

let shell: FakeShell;
let restoreLayout: () => void;
let backChannel: number | undefined;

async function loadAndroid(info: () => unknown = () => ({ television: false })) {
  shell = installFakeShell({ platform: "android" });
  shell.handle("plugin:app|register_listener", (args: { event: string; handler: number }) => {
    if (args.event === "back-button") backChannel = args.handler;
    return null;
  });
  shell.handle("plugin:zibplayer|device_info", info);
  shell.handle("plugin:zibplayer|exit_app", () => null);
  vi.resetModules();
  const backButton = await import("./backButton");
  const tvKeys = await import("./tvKeys");
  const backHandlers = await import("./backHandlers");
  // The modules above were loaded afresh, and with them the central state they use.
  await assembleStoreAfresh();
  const { appStore } = await import("../state/store");
  appStore.setState({ locale: "en" });
  const onKey = (e: KeyboardEvent) => tvKeys.handleTvKeyDown(e, () => {});
  document.addEventListener("keydown", onKey);
  cleanups.push(() => document.removeEventListener("keydown", onKey));
  backButton.installBackButton();
  await vi.waitFor(() => expect(backChannel).toBeDefined());
  return { ...backButton, ...backHandlers, appStore, setView: appStore.getState().setView };
}

const cleanups: (() => void)[] = [];
const toasts = () =>
  Array.from(document.querySelectorAll("[data-back-to-exit]"), (t) => t.textContent);
const exits = () => shell.callsTo("plugin:zibplayer|exit_app").length;

const screen = `
  <nav data-tv-region="menu" tabindex="-1"><button id="films" data-tv-selected="true"></button></nav>
  <ul data-tv-region="categories" tabindex="-1"><button id="cat" data-tv-selected="true"></button></ul>
  <div data-tv-region="content" tabindex="-1"><button id="poster"></button></div>`;

beforeEach(() => {
  device.phone = false;
  device.disabled = 0;
  backChannel = undefined;
  restoreLayout = installFakeLayout();
});
afterEach(() => {
  cleanups.splice(0).forEach((c) => c());
  restoreLayout();
  shell.uninstall();
  document.body.innerHTML = "";
});

describe("Android Back button", () => {
  it.each([
    [{ television: true }, 1],
    [{ television: false }, 0],
    [{}, 0],
  ])("device information %o switches the device classes off %i times", async (info, expected) => {
    await loadAndroid(() => info);
    await vi.waitFor(() => expect(shell.callsTo("plugin:zibplayer|device_info").length).toBe(1));
    await Promise.resolve();
    expect(device.disabled).toBe(expected);
  });

  it("a failing device question changes nothing and Back still works", async () => {
    await loadAndroid(() => {
      throw "no device";
    });
    page(screen);
    document.getElementById("poster")!.focus();
    shell.call(backChannel!, null);
    expect(device.disabled).toBe(0);
    expect(focused()).toBe("cat");
  });

  it("on a television, climbs from the content through the synthetic Escape, then offers to leave", async () => {
    const { handleBackButton, setView } = await loadAndroid(() => ({ television: true }));
    setView("movies");
    page(screen);
    document.getElementById("poster")!.focus();
    handleBackButton(100_000);
    expect(focused()).toBe("cat");
    handleBackButton(101_000);
    expect(focused()).toBe("films");
    expect(toasts()).toEqual([]);
    handleBackButton(102_000);
    expect(toasts()).toEqual(["Press Back again to exit ZibTV"]);
  });

  it("on a phone at home: notice, then leave within 2.5 s, notice again after 3 s", async () => {
    device.phone = true;
    const { handleBackButton, appStore } = await loadAndroid();
    const { player } = appStore.getState();
    appStore.setState({ player: { ...player, url: "http://x/1", title: "One", channelId: 1 } });
    handleBackButton(1_000_000);
    expect([toasts().length, exits()]).toEqual([1, 0]);
    handleBackButton(1_002_000);
    expect(exits()).toBe(1);
    expect(appStore.getState().player.url).toBeNull();
    handleBackButton(1_005_000);
    expect([toasts().length, exits()]).toEqual([2, 1]);
  });

  it("on a phone in the films view, goes home without a notice", async () => {
    device.phone = true;
    const { handleBackButton, appStore, setView } = await loadAndroid();
    setView("movies");
    handleBackButton(2_000_000);
    expect(appStore.getState().view).toBe("home");
    expect(toasts()).toEqual([]);
  });

  it("on a phone, the newest handler that consumes the press wins; removed handlers are not asked", async () => {
    device.phone = true;
    const { handleBackButton, pushBackHandler, appStore, setView } = await loadAndroid();
    setView("movies");
    const asked: string[] = [];
    pushBackHandler(() => (asked.push("old"), true));
    const removeMiddle = pushBackHandler(() => (asked.push("middle"), true));
    pushBackHandler(() => (asked.push("new"), false));
    removeMiddle();
    removeMiddle();
    handleBackButton(3_000_000);
    expect(asked).toEqual(["new", "old"]);
    expect(appStore.getState().view).toBe("movies");
  });

  it("with a dialog open, the last dialog gets a cancel event and nothing else happens", async () => {
    device.phone = true;
    const { handleBackButton, appStore, setView } = await loadAndroid();
    setView("movies");
    page(`<dialog id="d1" open></dialog><dialog id="d2" open></dialog>`);
    const cancelled: string[] = [];
    for (const id of ["d1", "d2"]) {
      document
        .getElementById(id)!
        .addEventListener("cancel", (e) => cancelled.push(`${id}:${e.cancelable}`));
    }
    handleBackButton(4_000_000);
    expect(cancelled).toEqual(["d2:true"]);
    expect(appStore.getState().view).toBe("movies");
  });
});

describe("outside the Android host", () => {
  it("registration fails quietly and no device question is asked", async () => {
    shell = installFakeShell({ platform: "linux" });
    vi.resetModules();
    const { installBackButton } = await import("./backButton");
    expect(() => installBackButton()).not.toThrow();
    await new Promise((r) => setTimeout(r, 0));
    expect(shell.callsTo("plugin:zibplayer|device_info")).toEqual([]);
  });
});
