// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  catalogLoadStore,
  idleLoadState,
  patchLoadState,
  resetLoadStates,
} from "../catalogLoadStore";
import { CatalogLoadProgress } from "./CatalogLoadProgress";
import { CatalogUpdatedNote } from "./CatalogUpdatedNote";
import { appStore } from "../../state/store";

beforeEach(() => {
  appStore.setState({ locale: "fr" });
  resetLoadStates();
});
afterEach(() => {
  cleanup();
  resetLoadStates();
});

describe("CatalogLoadProgress", () => {
  it("shows nothing until the kind loads", () => {
    const { container } = render(<CatalogLoadProgress kind="movies" variant="block" />);
    expect(container.innerHTML).toBe("");
    expect(catalogLoadStore.getState().movies).toBe(idleLoadState);
  });

  it("fills the block with the phase, the percent and the size received", () => {
    const { getByRole, getByText } = render(<CatalogLoadProgress kind="movies" variant="block" />);
    act(() =>
      patchLoadState("movies", {
        loading: true,
        transfer: { phase: "downloading", received: 3 * 1_048_576, total: 12 * 1_048_576 },
      }),
    );
    expect(getByRole("status").getAttribute("aria-live")).toBe("polite");
    getByText("Chargement de vos films");
    getByText("25 %");
    getByText("3 Mo reçus");
    const bar = getByRole("progressbar");
    expect(bar.getAttribute("aria-valuenow")).toBe("25");
    expect(bar.getAttribute("aria-label")).toBe("Téléchargement du catalogue…");
  });

  it("in the header, names the update and pulses without a known size", () => {
    const { getByRole } = render(<CatalogLoadProgress kind="live" />);
    act(() =>
      patchLoadState("live", { loading: true, transfer: { phase: "connecting", received: 0 } }),
    );
    expect(getByRole("status").getAttribute("aria-label")).toBe("Mise à jour des chaînes…");
    expect(getByRole("progressbar").hasAttribute("aria-valuenow")).toBe(false);
  });
});

describe("CatalogUpdatedNote", () => {
  it("shows the time of the last load, and nothing while loading", () => {
    const { container } = render(<CatalogUpdatedNote kind="series" />);
    expect(container.textContent).toBe("");
    const at = new Date();
    at.setHours(8, 4, 0, 0);
    act(() => patchLoadState("series", { loadedAt: at.getTime() }));
    expect(container.textContent).toBe("À jour · 08:04");
    act(() => patchLoadState("series", { loading: true }));
    expect(container.textContent).toBe("");
  });
});
