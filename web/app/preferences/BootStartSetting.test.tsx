// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { setLocale } from "../state/actions";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import type { BootStartState } from "../../foundation/native/nativePlayer";
import { BootStartSetting } from "./BootStartSetting";

vi.mock("../../foundation/native/environment", async (original) => ({
  ...(await original<typeof import("../../foundation/native/environment")>()),
  isAndroidShell: true,
}));

const BOOT = "plugin:zibplayer|boot_start";
const SET = "plugin:zibplayer|set_boot_start";
const OVERLAY = "plugin:zibplayer|open_overlay_settings";

let shell: FakeShell;
let host: BootStartState;

beforeEach(() => {
  resetAppStore();
  setLocale("en");
  shell = installFakeShell({ platform: "android" });
  host = { television: true, on: false, overlayNeeded: true, overlayGranted: false };
  shell.handle(BOOT, () => host);
  shell.handle(SET, ({ on }: { on: boolean }) => (host = { ...host, on }));
  shell.handle(OVERLAY, () => ({ opened: "permission" }));
});
afterEach(() => {
  cleanup();
  shell.uninstall();
});

const section = () => document.querySelector("[data-setting=bootStart]") as HTMLElement | null;
const choice = (on: boolean) => section()!.querySelector(`[data-choice="${on}"]`) as HTMLElement;
const flush = () => act(async () => {});

function becomeVisible() {
  Object.defineProperty(document, "visibilityState", { configurable: true, value: "visible" });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("BootStartSetting", () => {
  it("never shows on a phone", async () => {
    host.television = false;
    render(<BootStartSetting />);
    await flush();
    expect(shell.callsTo(BOOT)).toHaveLength(1);
    expect(section()).toBeNull();
  });

  it("shows nothing while the host does not answer", async () => {
    shell.handle(BOOT, () => Promise.reject("no plugin"));
    render(<BootStartSetting />);
    await flush();
    expect(section()).toBeNull();
  });

  it("switching on without the permission opens its page at once; coming back re-reads", async () => {
    render(<BootStartSetting />);
    await flush();
    expect(choice(false).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(choice(true));
    await flush();
    expect(shell.callsTo(SET)).toEqual([{ on: true }]);
    expect(shell.callsTo(OVERLAY)).toHaveLength(1);
    expect(choice(true).getAttribute("aria-pressed")).toBe("true");
    expect(section()!.textContent).toContain("Display over other apps");

    host = { ...host, overlayGranted: true };
    becomeVisible();
    await flush();
    expect(shell.callsTo(BOOT)).toHaveLength(2);
    expect(section()!.textContent).toContain("Permission granted.");
    expect(section()!.textContent).not.toContain("Open the permission");
  });

  it.each([
    ["only the application's page", () => ({ opened: "app" }), "ZibTV’s page opened"],
    ["no page", () => ({ opened: null }), "This box has no such page"],
    ["a failure", () => Promise.reject("boom"), "This box has no such page"],
    ["the permission page", () => ({ opened: "overlay" }), null],
  ])("the permission button reports %s", async (_, answer, note) => {
    host = { ...host, on: true };
    shell.handle(OVERLAY, answer);
    render(<BootStartSetting />);
    await flush();
    fireEvent.click(section()!.querySelector("button:not([data-choice])")!);
    await flush();
    const text = section()!.textContent!;
    if (note) expect(text).toContain(note);
    else {
      expect(text).not.toContain("ZibTV’s page opened");
      expect(text).not.toContain("no such page");
    }
  });

  it("drops answers that arrive after the section is gone", async () => {
    let answer!: (v: BootStartState) => void;
    shell.handle(BOOT, () => new Promise((resolve) => (answer = resolve)));
    const { unmount } = render(<BootStartSetting />);
    unmount();
    const errors = vi.spyOn(console, "error");
    answer(host);
    await flush();
    expect(errors).not.toHaveBeenCalled();
    becomeVisible();
    await flush();
    expect(shell.callsTo(BOOT)).toHaveLength(1);
  });
});
