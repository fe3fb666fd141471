// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { appStore } from "../../household/state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { mainTexts } from "../../i18n/main";
import { TrailerPlayer } from "./TrailerPlayer";

const WATCH = "https://www.youtube.com/watch?v=dQw4w9WgXcQ";

beforeEach(() => {
  resetAppStore();
  appStore.setState({ locale: "en" });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("TrailerPlayer before the trailer plays", () => {
  it("stays black with a spinner, the frame out of sight, never a blank page", () => {
    render(<TrailerPlayer url={WATCH} onClose={() => {}} />);
    expect(document.querySelector("[data-trailer-waiting]")).not.toBeNull();
    expect(document.querySelector("[data-trailer-frame]")?.className).toContain("opacity-0");
  });

  it("says at once that the trailer cannot play when there is no network", () => {
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    render(<TrailerPlayer url={WATCH} onClose={() => {}} />);
    expect(screen.getByRole("alert").textContent).toContain(mainTexts("en").trailerFailed);
    expect(document.querySelector("[data-trailer-frame]")).toBeNull();
  });

  it("says so when the network goes while it waits", () => {
    render(<TrailerPlayer url={WATCH} onClose={() => {}} />);
    expect(screen.queryByRole("alert")).toBeNull();
    window.dispatchEvent(new Event("offline"));
    return screen.findByRole("alert");
  });
});
