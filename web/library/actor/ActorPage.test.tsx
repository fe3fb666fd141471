// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, series } from "../../catalog/testing/records";
import { TMDB_ATTRIBUTION } from "../../catalog/tmdb";
import type { TmdbPerson } from "../metadata/tmdbTypes";

const person = vi.hoisted(() => ({
  answer: (): Promise<TmdbPerson | null> => Promise.resolve(null),
}));
vi.mock("../metadata/tmdbLookups", async (original) => ({
  ...(await original<object>()),
  tmdbPerson: () => person.answer(),
}));

const { ActorPage } = await import("./ActorPage");

const NAME = "Zoé Brûlé";
const byCast = movie(1, "10", { name: "Le Voyage (2019)", cast: `Ana Petit, ${NAME}` });
const byCredit = movie(2, "10", { name: "Minuit (2015)", cast: "Marco Bianchi" });
const show = series(3, "20", { name: "Les Copains", cast: `${NAME}; Lena Novak` });

const footer = () => document.querySelector("[data-actor-footer]")?.textContent;
const tiles = () =>
  [...document.querySelectorAll("[data-catalog-index]")].map((t) => t.getAttribute("aria-label"));

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en", movies: [byCast, byCredit], series: [show] });
  HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
    this.setAttribute("open", "");
  };
});
afterEach(cleanup);

describe("ActorPage", () => {
  it("searches by name for a member read from the provider's text", async () => {
    render(<ActorPage person={{ name: NAME, role: "" }} onClose={() => {}} />);
    await waitFor(() => expect(tiles()).toHaveLength(2));
    expect(tiles()).toEqual(["Le Voyage", "Les Copains"]);
    expect(footer()).toBe("Found by name in your subscription’s details.");
    expect(screen.getByText("2 films and series in your subscription")).toBeTruthy();
  });

  it("matches the credits of a member of The Movie Database", async () => {
    person.answer = () =>
      Promise.resolve({ name: NAME, credits: [{ kind: "movie", titles: ["Minuit"], year: 2016 }] });
    render(<ActorPage person={{ id: 9, name: NAME, role: "Anna" }} onClose={() => {}} />);
    await waitFor(() => expect(tiles()).toEqual(["Minuit"]));
    expect(footer()).toBe(TMDB_ATTRIBUTION);
    expect(screen.getByText("1 film or series in your subscription")).toBeTruthy();
  });

  it("falls back to the name when the person lookup fails", async () => {
    person.answer = () => Promise.reject(new Error("TMDb 503"));
    render(<ActorPage person={{ id: 9, name: NAME, role: "" }} onClose={() => {}} />);
    await waitFor(() => expect(tiles()).toHaveLength(2));
    expect(footer()).toBe("Found by name in your subscription’s details.");
  });

  it("says so when nothing is found", async () => {
    render(<ActorPage person={{ name: "Nobody Here", role: "" }} onClose={() => {}} />);
    await screen.findByText("None of their films or series is in your subscription.");
  });
});

describe("the page's frame", () => {
  it("shows the name and focuses the close button at once, the first tile once the titles are in", async () => {
    let answer: (value: TmdbPerson | null) => void = () => {};
    person.answer = () => new Promise((resolve) => (answer = resolve));
    render(<ActorPage person={{ id: 9, name: NAME, role: "" }} onClose={() => {}} />);
    expect(document.querySelector("[data-actor-page] h2")?.textContent).toBe(NAME);
    await waitFor(() =>
      expect(document.activeElement?.hasAttribute("data-actor-close")).toBe(true),
    );
    answer(null);
    await waitFor(() => expect(tiles()).toHaveLength(2));
    await waitFor(() =>
      expect(document.activeElement?.getAttribute("data-catalog-index")).toBe("0"),
    );
  });
});
