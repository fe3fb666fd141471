// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { appStore } from "./state/store";
import { resetAppStore } from "../foundation/state/testing/resetStore";
import { avatarCatalogue, suggestAvatar } from "./avatars";
import { viewer } from "./testing/viewer";
import type { Viewer } from "./types";
import { ViewerEditor } from "./ViewerEditor";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const NOW = 1_700_000_000_000;
const state = () => appStore.getState();
const find = (id: string) => state().viewers.find((v) => v.id === id)!;
const nameField = () => document.querySelector<HTMLInputElement>("[data-viewer-name]")!;
const save = () => screen.getByRole("button", { name: "Save" }) as HTMLButtonElement;
const swatches = () => document.querySelectorAll("[data-colour]");
const shown = () =>
  document.querySelector("[data-viewer-editor] [data-avatar]")?.getAttribute("data-avatar");

beforeEach(() => {
  // The dialog centres a focused field a moment later; jsdom has no scrolling.
  Element.prototype.scrollIntoView ??= () => {};
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  resetAppStore();
  a.setLocale("en");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function edit(v: Viewer) {
  const onClose = vi.fn();
  render(<ViewerEditor viewer={v} onClose={onClose} />);
  return onClose;
}

function pick(name: string) {
  fireEvent.click(screen.getByRole("button", { name: "Change picture" }));
  fireEvent.click(document.querySelector(`[data-avatar-choice="${name}"]`)!);
}

describe("the viewer editor", () => {
  it.each([
    // [viewer, name typed, may save]
    ["main", "", true],
    ["main", "   ", true],
    ["n-a", "", false],
    ["n-a", "  ", false],
    ["n-a", " Zoé ", true],
  ])("%s named %j may be saved: %s", (id, name, allowed) => {
    a.saveViewer(viewer("n-a"));
    const onClose = edit(find(id));
    fireEvent.change(nameField(), { target: { value: name } });
    expect(save().disabled).toBe(!allowed);
    fireEvent.click(save());
    expect(onClose).toHaveBeenCalledTimes(allowed ? 1 : 0);
    if (allowed) expect(find(id)).toMatchObject({ name: name.trim(), at: NOW });
  });

  it("titles a new viewer Add and offers neither removal nor languages for it", () => {
    edit(viewer("n-new", { name: "", at: 0 }));
    expect(screen.getByRole("heading", { name: "Add profile" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Delete profile" })).toBeNull();
    expect(document.querySelector("[data-viewer-tracks-open]")).toBeNull();
    expect(shown()).toBe(suggestAvatar(state().viewers, false, "n-new"));
  });

  it("keeps avatarAt when the picture is unchanged, and stamps a changed one", () => {
    a.saveViewer(viewer("n-a", { avatar: "pirate", avatarAt: 77 }));
    edit(find("n-a"));
    fireEvent.click(save());
    expect(find("n-a")).toMatchObject({ avatar: "pirate", avatarAt: 77 });
    cleanup();
    edit(find("n-a"));
    pick("robot");
    fireEvent.click(save());
    expect(find("n-a")).toMatchObject({ avatar: "robot", avatarAt: NOW });
  });

  it("makes an automatic picture the viewer's own on saving", () => {
    edit(find("main"));
    fireEvent.click(save());
    expect(find("main")).toMatchObject({ avatar: "aviatrice", avatarAt: NOW });
  });

  it("keeps a picture of the viewer's own when the kids flag changes", () => {
    a.saveViewer(viewer("n-a", { avatar: "pirate", avatarAt: 77 }));
    edit(find("n-a"));
    fireEvent.click(document.querySelector("[data-viewer-kids]")!);
    expect(shown()).toBe("pirate");
    fireEvent.click(save());
    expect(find("n-a")).toMatchObject({ avatar: "pirate", avatarAt: 77, kids: true });
  });

  it("suggests from the matching rows when the kids flag of an automatic picture changes", () => {
    a.saveViewer(viewer("n-a"));
    const automatic = find("n-a");
    expect(automatic.avatar).toBeUndefined();
    edit(automatic);
    const before = shown();
    fireEvent.click(document.querySelector("[data-viewer-kids]")!);
    expect(avatarCatalogue.kids).toContain(shown());
    fireEvent.click(document.querySelector("[data-viewer-kids]")!);
    expect(shown()).toBe(before);
  });

  it("shows the colour swatches only for the letter", () => {
    edit(find("main"));
    expect(swatches()).toHaveLength(0);
    pick("letter");
    expect(swatches()).toHaveLength(6);
    fireEvent.click(screen.getByRole("button", { name: "Colour 3" }));
    expect(screen.getByRole("button", { name: "Colour 3" }).getAttribute("aria-pressed")).toBe(
      "true",
    );
    pick("star");
    expect(swatches()).toHaveLength(0);
    pick("letter");
    fireEvent.click(save());
    expect(find("main")).toMatchObject({ avatar: "letter", color: 2 });
  });

  it("asks before removing, and cancel returns to the form", () => {
    a.saveViewer(viewer("n-a", { name: "Anna" }));
    const onClose = edit(find("n-a"));
    fireEvent.click(screen.getByRole("button", { name: "Delete profile" }));
    expect(document.querySelector("[data-viewer-delete-confirm]")?.textContent).toContain(
      "Delete “Anna”?",
    );
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(nameField()).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete profile" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete profile" }));
    expect(find("n-a").deleted).toBe(true);
    expect(onClose).toHaveBeenCalled();
  });

  it("never offers to remove the main viewer", () => {
    edit(find("main"));
    expect(screen.queryByRole("button", { name: "Delete profile" })).toBeNull();
  });

  it("opens the languages of an existing viewer and sets them", () => {
    a.saveViewer(viewer("n-a", { name: "Anna" }));
    edit(find("n-a"));
    fireEvent.click(document.querySelector("[data-viewer-tracks-open]")!);
    expect(
      screen.getByRole("heading", { name: "Audio and subtitle languages · Anna" }),
    ).toBeTruthy();
    fireEvent.click(document.querySelector('[data-viewer-tracks] [data-choice="de"]')!);
    expect(state().viewerData["n-a"]).toMatchObject({ audioLanguage: "de", tracksAt: NOW });
    expect(screen.getByText("In mpv: A changes the language, S the subtitles.")).toBeTruthy();
  });
});
