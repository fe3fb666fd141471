// @vitest-environment jsdom
import { cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, subscription } from "../../catalog/testing/records";
import type { Movie, VodInfo } from "../../catalog/types";
import { MovieDetail } from "./MovieDetail";

// The provider's details, held back while `held` is set: what the page shows before they arrive.
const details = vi.hoisted(() => ({ held: false, info: undefined as VodInfo | undefined }));
vi.mock("../metadata/useProviderDetails", async (original) => {
  const real = await original<typeof import("../metadata/useProviderDetails")>();
  return {
    ...real,
    useVodInfo: (id: number) => (details.held ? details.info : real.useVodInfo(id)),
  };
});

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
});
afterEach(() => {
  cleanup();
  details.held = false;
  details.info = undefined;
});

const dialogText = () => document.querySelector("dialog")?.textContent ?? "";

describe("MovieDetail with what a provider leaves empty", () => {
  it.each<[string, Partial<Movie>]>([
    ["a null year", { year: null } as unknown as Partial<Movie>],
    ["a null length", { duration: null } as unknown as Partial<Movie>],
    ["a null rating", { rating: null } as unknown as Partial<Movie>],
    ["a null added time", { added: null } as unknown as Partial<Movie>],
  ])("%s shows no “null”", async (_name, extra) => {
    const film = movie(1, "10", { name: "Le Voyage", ...extra });
    appStore.setState({ movies: [film] });
    render(<MovieDetail movie={film} onClose={() => {}} />);
    await waitFor(() => expect(dialogText()).toContain("Le Voyage"));
    expect(dialogText()).not.toMatch(/null/);
  });
});

describe("MovieDetail's actions", () => {
  it("keep their places while the trailer is checked", async () => {
    const film = movie(1, "10", { name: "Le Voyage" });
    appStore.setState({ movies: [film] });
    render(<MovieDetail movie={film} onClose={() => {}} />);
    const trailer = await waitFor(() => {
      const button = document.querySelector<HTMLButtonElement>("[data-trailer-button]");
      expect(button).toBeTruthy();
      return button as HTMLButtonElement;
    });
    // Reachable by the remote from the first frame, whatever the check answers later.
    expect(trailer.disabled).toBe(false);
    expect(trailer.getAttribute("aria-disabled")).toBe("true");
    trailer.focus();
    expect(document.activeElement).toBe(trailer);
  });
});

describe("MovieDetail's frame", () => {
  it("shows the title and a backdrop placeholder with the focus on its first control in the frame it opens, before the details arrive", () => {
    const film = movie(1, "10", { name: "Le Voyage" });
    const account = subscription("a");
    appStore.setState({
      movies: [film],
      source: "xtream",
      profiles: [account],
      activeProfileId: account.id,
    });
    details.held = true;
    const { rerender } = render(<MovieDetail movie={film} onClose={() => {}} />);
    // No wait: what shows now is what the viewer sees as the key is let go.
    expect(document.querySelector("dialog[open] h2")?.textContent).toBe("Le Voyage");
    expect(document.querySelector("[data-detail-backdrop-placeholder]")).not.toBeNull();
    expect(document.activeElement?.hasAttribute("data-media-primary")).toBe(true);
    expect(document.querySelector("[data-detail-plot]")?.textContent).not.toContain("voyage");

    // The details fill the frame in; the focus stays where it is.
    details.info = { plot: "Un long voyage." };
    rerender(<MovieDetail movie={film} onClose={() => {}} />);
    expect(document.querySelector("[data-detail-plot]")?.textContent).toBe("Un long voyage.");
    expect(document.activeElement?.hasAttribute("data-media-primary")).toBe(true);
  });
});
