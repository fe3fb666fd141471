// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../state/store";

const AT = Date.UTC(2026, 2, 4, 20, 15);
let shell: FakeShell | null = null;
beforeEach(() => {
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
  vi.resetModules();
});

async function renderIn(platform: string, answer: unknown) {
  shell = installFakeShell({ platform });
  shell.handle("plugin:zibplayer|last_exit", () => answer);
  shell.handle("plugin:zibplayer|clear_last_exit", () => null);
  const { LastExitSection } = await import("./LastExitSection");
  render(
    <div data-tv-region="settings">
      <button>before</button>
      <button disabled>disabled</button>
      <LastExitSection />
      <button>after</button>
    </div>,
  );
  await act(async () => {});
}

describe("LastExitSection", () => {
  it("shows nothing outside Android", async () => {
    await renderIn("linux", { note: { kind: "crash", at: AT } });
    expect(document.querySelector("[data-last-exit]")).toBeNull();
    expect(shell!.callsTo("plugin:zibplayer|last_exit")).toEqual([]);
  });

  it("shows nothing for an invalid note", async () => {
    await renderIn("android", { note: { kind: "crash", at: -1 } });
    expect(document.querySelector("[data-last-exit]")).toBeNull();
  });

  it("reads the note and clears it, keeping a focus just above", async () => {
    await renderIn("android", {
      note: { kind: "killed", at: AT, app: { version: "0.1.0" }, playback: { mime: "video/hevc" } },
    });
    expect(screen.getByText("Last unexpected close")).toBeTruthy();
    expect(screen.getByText(/^The app closed while playing a HEVC video/)).toBeTruthy();
    expect(screen.getByText("ZibTV 0.1.0")).toBeTruthy();
    const clear = screen.getByText("Clear").closest("button")!;
    expect(clear.hasAttribute("data-tv-not-first")).toBe(true);
    clear.focus();
    fireEvent.click(clear);
    await act(async () => {});
    expect(document.querySelector("[data-last-exit]")).toBeNull();
    expect(document.activeElement?.textContent).toBe("before");
    expect(shell!.callsTo("plugin:zibplayer|clear_last_exit")).toHaveLength(1);
  });
});
