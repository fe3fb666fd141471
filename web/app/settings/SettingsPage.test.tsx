// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import {
  getFocusMemory,
  screenMemoryKey,
  setFocusMemory,
} from "../../foundation/navigation/focusMemory";
import { runBackHandlers } from "../../foundation/navigation/backHandlers";
import { setLocale } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { cancelPlaylistImport } from "./m3u/playlistImport";
import { settingsCategoryStore } from "./settingsCategoryStore";
import { SettingsPage } from "./SettingsPage";
import { installFakeShell } from "../../foundation/native/testing/fakeShell";
import { resetUpdateClient } from "../../update/testing/resetUpdateClient";
import { updateStore } from "../../update/updateStore";

const host = vi.hoisted(() => ({ phone: false }));
vi.mock("../../foundation/display/deviceClasses", async (original) => ({
  ...(await original<typeof import("../../foundation/display/deviceClasses")>()),
  useIsPhone: () => host.phone,
}));
// Fired events come too close together for the real detector: only the flag counts here.
vi.mock("../../foundation/navigation/repeat", async (original) => ({
  ...(await original<typeof import("../../foundation/navigation/repeat")>()),
  isKeyRepeat: (event: KeyboardEvent) => event.repeat === true,
}));
vi.mock("../keyTest/KeyTestDialog", () => ({
  KeyTestDialog: (props: { onClose: () => void }) => (
    <button type="button" data-key-test="" onClick={props.onClose}>
      key test
    </button>
  ),
}));

const category = (id: string) =>
  document.querySelector<HTMLButtonElement>(`[data-settings-category="${id}"]`);
const heading = () => document.querySelector(".tv-content-title")?.textContent;

function setKids(kids: boolean) {
  appStore.setState((s) => ({ viewers: s.viewers.map((v) => ({ ...v, kids })) }));
}

beforeEach(() => {
  resetAppStore();
  setLocale("en");
  host.phone = false;
  settingsCategoryStore.setState({ category: "playback" });
});
afterEach(() => {
  cleanup();
  cancelPlaylistImport();
  vi.useRealTimers();
});

describe("categories", () => {
  it("shows a kids viewer the playback category in place of a stored adult one", () => {
    settingsCategoryStore.setState({ category: "advanced" });
    setKids(true);
    render(<SettingsPage />);
    expect(heading()).toBe("Playback");
    expect(category("advanced")).toBeNull();
    expect(category("subscriptions")).toBeNull();
    act(() => setKids(false));
    expect(heading()).toBe("Advanced");
    expect(settingsCategoryStore.getState().category).toBe("advanced");
  });

  it("selects a focused category and starts its focus memory at the top", () => {
    setFocusMemory(screenMemoryKey("settings-focus"), { index: 4 });
    render(<SettingsPage />);
    act(() => category("display")!.focus());
    expect(heading()).toBe("Display");
    expect(category("display")!.getAttribute("aria-pressed")).toBe("true");
    expect(getFocusMemory(screenMemoryKey("settings-focus")).index).toBe(0);
    expect(screen.getByRole("button", { name: "Normal" }).getAttribute("aria-pressed")).toBe(
      "true",
    );
  });

  it("on a phone shows one pane at a time, and Back returns to the list once", () => {
    host.phone = true;
    render(<SettingsPage />);
    expect(document.querySelector('[data-tv-region="settings"]')).toBeNull();
    act(() => category("playback")!.focus());
    expect(document.querySelector('[data-tv-region="settings"]')).toBeNull();
    fireEvent.click(category("about")!);
    expect(category("about")).toBeNull();
    expect(document.querySelector("[data-settings-back]")?.textContent).toBe("About");
    let consumed = false;
    act(() => {
      consumed = runBackHandlers();
    });
    expect(consumed).toBe(true);
    expect(category("about")).not.toBeNull();
    expect(runBackHandlers()).toBe(false);
  });
});

describe("device settings", () => {
  it("sets the buffer size and shows its timing", () => {
    render(<SettingsPage />);
    fireEvent.click(screen.getByRole("button", { name: "Large" }));
    expect(appStore.getState().bufferSize).toBe("large");
    expect(document.querySelector("[data-buffer-detail]")?.textContent).toBe(
      "Starts after 5 s loaded · up to 90 s ahead",
    );
  });

  it("sets the player and the interface language", () => {
    render(<SettingsPage />);
    fireEvent.click(screen.getByRole("button", { name: "External · mpv" }));
    expect(appStore.getState().playbackPreference).toBe("external");
    fireEvent.click(category("languages")!);
    fireEvent.click(screen.getByRole("button", { name: "DE" }));
    expect(appStore.getState().locale).toBe("de");
    expect(document.documentElement.lang).toBe("de");
  });
});

describe("local data", () => {
  it("erases only after the confirmation", () => {
    appStore.setState({ quickStartDone: true });
    settingsCategoryStore.setState({ category: "advanced" });
    render(<SettingsPage />);
    fireEvent.click(document.querySelector("[data-erase]")!);
    fireEvent.click(document.querySelector("[data-erase-cancel]")!);
    expect(appStore.getState().quickStartDone).toBe(true);
    fireEvent.click(document.querySelector("[data-erase]")!);
    fireEvent.click(document.querySelector("[data-erase-confirm]")!);
    expect(appStore.getState().quickStartDone).toBe(false);
    expect(document.querySelector("[data-erase-confirm]")).toBeNull();
  });
});

describe("M3U address", () => {
  function submit(address: string) {
    const field = screen.getByRole("textbox", { name: "M3U playlist address" });
    fireEvent.change(field, { target: { value: address } });
    fireEvent.submit(document.querySelector("[data-m3u-form]")!);
  }

  beforeEach(() => {
    settingsCategoryStore.setState({ category: "advanced" });
  });

  it("leaves the field for Load with Right at the end of the text only", () => {
    render(<SettingsPage />);
    const field = screen.getByRole<HTMLInputElement>("textbox", { name: "M3U playlist address" });
    fireEvent.change(field, { target: { value: "http://p.test/a.m3u" } });
    field.focus();
    field.setSelectionRange(3, 3);
    fireEvent.keyDown(field, { key: "ArrowRight" });
    expect(document.activeElement).toBe(field);
    field.setSelectionRange(field.value.length, field.value.length);
    fireEvent.keyDown(field, { key: "ArrowRight" });
    expect(document.activeElement?.textContent).toBe("Load");
  });

  it("refuses an address that is not http or https", () => {
    render(<SettingsPage />);
    submit("ftp://lists.test/a.m3u");
    expect(document.querySelector("[data-m3u-message]")?.textContent).toBe(
      "Enter an address starting with http:// or https://.",
    );
    expect(screen.getByRole("textbox", { name: "M3U playlist address" })).toHaveProperty(
      "value",
      "ftp://lists.test/a.m3u",
    );
  });

  it.each([
    ["http://p.test:8080/get.php?username=u&password=p", true],
    ["http://p.test:8080/player_api.php?username=u&password=p", false],
  ])("asks about the subscription link %s", (address, offersList) => {
    render(<SettingsPage />);
    submit(address);
    expect(document.querySelector("[data-link-yes]")).not.toBeNull();
    expect(document.querySelector("[data-link-no]") !== null).toBe(offersList);
    expect(document.querySelector("[data-m3u-message]")).toBeNull();
  });
});

describe("about", () => {
  beforeEach(() => {
    settingsCategoryStore.setState({ category: "about" });
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_000_000);
  });

  const tapVersion = () => fireEvent.click(document.querySelector("[data-version-line]")!);

  it("shows the built-in version outside the program", () => {
    render(<SettingsPage />);
    expect(document.querySelector("[data-version-line]")?.textContent).toBe("Version 0.1.0 (MVP)");
  });

  it.each([
    ["its answer", () => "1.2.3", "Version 1.2.3"],
    [
      "the built-in text after a failure",
      () => Promise.reject(new Error("no")),
      "Version 0.1.0 (MVP)",
    ],
  ])("asks the program for its version, showing %s", async (_name, answer, shown) => {
    const shell = installFakeShell();
    shell.handle("plugin:app|version", answer);
    try {
      render(<SettingsPage />);
      await act(async () => {});
      expect(document.querySelector("[data-version-line]")?.textContent).toBe(shown);
    } finally {
      shell.uninstall();
    }
  });

  it("opens the key tester after seven quick taps, not after a pause", () => {
    render(<SettingsPage />);
    for (let i = 0; i < 6; i++) tapVersion();
    vi.setSystemTime(1_000_000 + 4001);
    tapVersion();
    expect(document.querySelector("[data-key-test]")).toBeNull();
    for (let i = 0; i < 6; i++) tapVersion();
    expect(document.querySelector("[data-key-test]")).not.toBeNull();
    fireEvent.click(document.querySelector("[data-key-test]")!);
    expect(document.querySelector("[data-key-test]")).toBeNull();
  });

  it("counts Up on the first button as a tap, a held Up once", () => {
    updateStore.setState({ supported: true });
    try {
      render(<SettingsPage />);
      const check = screen.getByRole("button", { name: "Check for updates" });
      expect(document.querySelector("[data-about] button")).toBe(check);
      for (let i = 0; i < 6; i++) fireEvent.keyDown(check, { key: "ArrowUp" });
      fireEvent.keyDown(check, { key: "ArrowUp", repeat: true });
      fireEvent.keyDown(document.querySelector("[data-about]")!, { key: "ArrowUp" });
      expect(document.querySelector("[data-key-test]")).toBeNull();
      fireEvent.keyDown(check, { key: "ArrowUp" });
      expect(document.querySelector("[data-key-test]")).not.toBeNull();
    } finally {
      updateStore.setState(updateStore.getInitialState(), true);
    }
  });

  it.each([
    [404, "ZibTV is up to date.", null],
    [503, null, "Download failed. Check the connection and try again."],
  ])("a manual update check answered %i shows %j or the alert %j", async (status, note, alert) => {
    const shell = installFakeShell();
    shell.handle("desktop_update_kind", () => "linux-x64");
    shell.http.route("*", { status, chunks: [] });
    updateStore.setState({ supported: true });
    try {
      render(<SettingsPage />);
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Check for updates" }));
      });
      await act(() => vi.waitFor(() => expect(updateStore.getState().checking).toBe(false)));
      expect(shell.http.requests.map((r) => r.url)).toEqual([
        "https://sync.zibtv.app/app/latest.json",
      ]);
      expect(screen.queryByText("ZibTV is up to date.")?.textContent ?? null).toBe(note);
      expect(screen.queryByRole("alert")?.textContent ?? null).toBe(alert);
    } finally {
      shell.uninstall();
      resetUpdateClient();
    }
  });
});
