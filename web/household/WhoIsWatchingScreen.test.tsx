// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "./state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { parentalPinDigest } from "./parentalPin";
import { enterPin, pinField } from "./testing/pin";
import { viewer } from "./testing/viewer";
import { WhoIsWatchingScreen } from "./WhoIsWatchingScreen";
import { openWhoIsWatching, whoIsWatchingStore } from "./whoIsWatchingStore";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const state = () => appStore.getState();
const who = () => whoIsWatchingStore.getState();
const tile = (id: string) => document.querySelector<HTMLButtonElement>(`[data-viewer="${id}"]`)!;
const addButton = () => document.querySelector<HTMLButtonElement>("[data-viewer-add]");
const manageButton = () => document.querySelector<HTMLButtonElement>("[data-viewers-manage]")!;
const pinLabel = () => document.querySelector("[data-pin-dialog] input + p")?.textContent;
const editor = () => document.querySelector("[data-viewer-editor]");

beforeEach(() => {
  // The dialog centres a focused field a moment later; jsdom has no scrolling.
  Element.prototype.scrollIntoView ??= () => {};
  resetAppStore();
  a.setLocale("en");
  a.saveViewer(viewer("n-kid", { name: "Kid", kids: true }));
  a.saveViewer(viewer("n-kid2", { name: "Kid two", kids: true }));
  a.saveViewer(viewer("n-anna", { name: "Anna" }));
  openWhoIsWatching();
});
afterEach(cleanup);

// The screen focuses its tile a moment after a dialog closed.
const settleFocus = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 150)));

function renderScreen() {
  render(<WhoIsWatchingScreen />);
}

describe("who is watching", () => {
  it("names each viewer, with the kids tag and the edit hint in manage mode", () => {
    renderScreen();
    expect(tile("main").getAttribute("aria-label")).toBe("Me");
    expect(tile("n-kid").getAttribute("aria-label")).toBe("Kid (Kids)");
    fireEvent.click(manageButton());
    expect(tile("n-anna").getAttribute("aria-label")).toBe("Anna · Edit profile");
    expect(screen.getByRole("heading", { name: "Manage profiles" })).toBeTruthy();
  });

  it("offers no add button with five live viewers, and one again after a removal", () => {
    a.saveViewer(viewer("n-e"));
    renderScreen();
    expect(addButton()).toBeNull();
    act(() => a.removeViewer("n-e"));
    expect(addButton()).not.toBeNull();
  });

  it("switches and closes, and Back leaves manage mode before closing", () => {
    renderScreen();
    fireEvent.click(manageButton());
    const dialog = document.querySelector("dialog")!;
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(who()).toEqual({ open: true, manage: false });
    fireEvent.click(tile("n-anna"));
    expect(state().activeViewerId).toBe("n-anna");
    expect(who().open).toBe(false);
  });

  it("saving an edited profile gives focus back to its own tile", async () => {
    renderScreen();
    fireEvent.click(manageButton());
    fireEvent.click(tile("n-anna"));
    const name = document.querySelector<HTMLInputElement>("[data-viewer-name]")!;
    fireEvent.change(name, { target: { value: "Anne" } });
    fireEvent.submit(name.form!);
    expect(editor()).toBeNull();
    await settleFocus();
    expect(document.activeElement).toBe(tile("n-anna"));
  });
});

describe("the kids guard", () => {
  beforeEach(async () => {
    a.setParentalPin({ hash: await parentalPinDigest("1234"), at: 1 });
    a.switchViewer("n-kid");
  });

  it("lets another kids viewer in without the code", () => {
    renderScreen();
    fireEvent.click(tile("n-kid2"));
    expect(pinField()).toBeNull();
    expect(state().activeViewerId).toBe("n-kid2");
  });

  it.each([
    [
      "a non-kids viewer",
      () => fireEvent.click(tile("n-anna")),
      "Parental code to leave the kids profile",
    ],
    ["adding", () => fireEvent.click(addButton()!), "Parental code to manage profiles"],
    ["manage mode", () => fireEvent.click(manageButton()), "Parental code to manage profiles"],
  ])(
    "asks the code for %s; a wrong one answers pinWrong, Back keeps the kids viewer",
    async (_, act, label) => {
      renderScreen();
      act();
      expect(pinLabel()).toBe(label);
      await enterPin("9999");
      expect(document.querySelector("[data-pin-notice]")?.textContent).toBe("Wrong code.");
      fireEvent.keyDown(pinField()!, { key: "Escape" });
      expect(pinField()).toBeNull();
      expect(state().activeViewerId).toBe("n-kid");
      expect(who().manage).toBe(false);
      expect(editor()).toBeNull();
    },
  );

  it.each([
    [
      "a non-kids viewer",
      () => fireEvent.click(tile("n-anna")),
      () => state().activeViewerId === "n-anna",
    ],
    ["adding", () => fireEvent.click(addButton()!), () => editor() !== null],
    ["manage mode", () => fireEvent.click(manageButton()), () => who().manage],
  ])("the right code opens %s", async (_, act, done) => {
    renderScreen();
    act();
    await enterPin("1234");
    expect(pinField()).toBeNull();
    expect(done()).toBe(true);
  });

  it("cancelling the code gives focus back to the tile that asked for it", async () => {
    renderScreen();
    fireEvent.click(tile("n-anna"));
    fireEvent.keyDown(pinField()!, { key: "Escape" });
    await settleFocus();
    expect(document.activeElement).toBe(tile("n-anna"));
  });

  it("manage mode asked for from elsewhere still needs the code", async () => {
    openWhoIsWatching(true);
    renderScreen();
    expect(who().manage).toBe(false);
    expect(pinLabel()).toBe("Parental code to manage profiles");
  });

  it("leaves every path free without a code", () => {
    a.setParentalPin({ hash: "", at: 2 });
    renderScreen();
    fireEvent.click(manageButton());
    expect(who().manage).toBe(true);
    fireEvent.click(tile("n-anna"));
    expect(editor()).not.toBeNull();
  });
});
