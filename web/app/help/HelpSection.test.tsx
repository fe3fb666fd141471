// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../state/store";
import { HELP_PAGE_URL, SUPPORT_EMAIL } from "./helpSettings";

let shell: FakeShell | null = null;
beforeEach(() => {
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = null;
  vi.restoreAllMocks();
  vi.resetModules();
});

async function renderSection() {
  const { HelpSection } = await import("./HelpSection");
  render(<HelpSection />);
  await act(async () => {});
}

const note = () => document.querySelector("[data-help-note]")!.textContent;

describe("HelpSection on a computer", () => {
  it("opens the support page with the facts in the fragment", async () => {
    shell = installFakeShell({ appVersion: "0.1.0", platform: "linux", osVersion: "6.1" });
    await renderSection();
    expect(note()).toBe("The message will say: ZibTV 0.1.0 · Linux 6.1. Never what you watch.");
    fireEvent.click(screen.getByText("Contact support"));
    await act(async () => {});
    expect(shell.callsTo("open_link")).toEqual([
      { url: `${HELP_PAGE_URL}#v=0.1.0&s=Linux+6.1&l=en` },
    ]);
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.getByText(`Or write to ${SUPPORT_EMAIL}`)).toBeTruthy();
  });

  it("says so when no browser opened", async () => {
    shell = installFakeShell();
    shell.handle("open_link", () => {
      throw "link refused";
    });
    await renderSection();
    fireEvent.click(screen.getByText("Contact support"));
    await act(async () => {});
    expect(screen.getByRole("status").textContent).toBe(
      `No browser opened. Write to ${SUPPORT_EMAIL}`,
    );
  });

  it.each([
    ["copied", () => Promise.resolve(), `Address copied: ${SUPPORT_EMAIL}`],
    [
      "refused",
      () => Promise.reject(new Error("no")),
      `Could not copy. The address: ${SUPPORT_EMAIL}`,
    ],
  ])("copies the address: %s", async (_, writeText, message) => {
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
    document.execCommand = () => false;
    await renderSection();
    fireEvent.click(screen.getByText("Copy the address"));
    await act(async () => {});
    expect(screen.getByRole("status").textContent).toBe(message);
  });
});

describe("HelpSection on a television", () => {
  it("shows a QR code instead of opening a browser, and offers no copy", async () => {
    shell = installFakeShell({ platform: "android", osVersion: "11", appVersion: "0.1.0" });
    shell.handle("plugin:zibplayer|device_info", () => ({ manufacturer: "sony", model: "BRAVIA" }));
    await renderSection();
    expect(screen.queryByText("Copy the address")).toBeNull();
    expect(note()).toContain("ZibTV 0.1.0 · Sony BRAVIA · Android 11");
    fireEvent.click(screen.getByText("Contact support"));
    await act(async () => {});
    expect(shell.callsTo("open_link")).toEqual([]);
    const qr = screen.getByRole("img", { name: "QR code of the ZibTV support form" });
    expect(qr).toBeTruthy();
    expect(screen.getByText("Scan with your phone to open the support form")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /close/i }));
    expect(screen.queryByRole("img")).toBeNull();
  });
});
