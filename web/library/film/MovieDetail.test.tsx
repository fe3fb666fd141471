// @vitest-environment jsdom
import { cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../../app/state/store";
import { movie, resetAppStore } from "../../app/state/testing/resetStore";
import type { Movie } from "../../catalog/types";
import { MovieDetail } from "./MovieDetail";

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
});
afterEach(cleanup);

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
