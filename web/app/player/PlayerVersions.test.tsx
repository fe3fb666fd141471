// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { useRef } from "react";
import { installFakeLayout } from "../../foundation/navigation/testing/fakeLayout";
import { setPlayer } from "../state/actions";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { movie, subscription } from "../../catalog/testing/records";
import { initialEngineView } from "../../player/playerController";
import { resetPlayingVersions } from "../../library/versions/playingVersions";
import {
  noteStall,
  qualityOfferStore,
  resetQualityOffers,
} from "../../library/versions/qualityOffer";

const starts = vi.hoisted(() => ({ count: 0 }));

vi.mock("../../player/usePlayerEngine", () => ({
  usePlayerEngine: () => ({
    ...initialEngineView(),
    waiting: false,
    time: 125,
    duration: 5400,
    toggle() {},
    seek() {},
    seekTo() {},
    selectAudio() {},
    selectSubtitles() {},
    cycleQuality() {},
    changeVolume() {},
    toggleMute() {},
    restart: () => true,
    videoRef: useRef(null),
  }),
}));
vi.mock("../../player/controller", () => ({
  startPlayback: () => {
    starts.count++;
    return Promise.resolve();
  },
  playExternally: () => Promise.resolve(),
}));

const { PlayerScreen } = await import("./PlayerScreen");

const films = [
  movie(1, "10", { name: "Le Voyage (2019) 4K VF" }),
  movie(2, "10", { name: "Le Voyage (2019) 1080p VF" }),
  movie(9, "10", { name: "Autre Chose (2001)" }),
];

let restoreLayout: () => void;
beforeEach(() => {
  vi.useFakeTimers();
  restoreLayout = installFakeLayout();
  resetAppStore();
  resetPlayingVersions();
  resetQualityOffers();
  starts.count = 0;
  appStore.setState({
    locale: "en",
    profiles: [subscription("a")],
    activeProfileId: "a",
    source: "xtream",
    movies: films,
    movieCategories: [{ category_id: "10", category_name: "FR| FILMS" }],
  });
});
afterEach(() => {
  cleanup();
  restoreLayout();
  vi.useRealTimers();
});

function open(movieId: number) {
  setPlayer({
    url: `http://a.test:8080/movie/user/secret/${movieId}.mp4`,
    title: "Le Voyage",
    movieId,
    mode: "integrated",
    sessionId: "s1",
  });
  render(<PlayerScreen url="u" sessionId="s1" />);
}

const control = (id: string) => document.querySelector<HTMLElement>(`[data-player-key="${id}"]`);
const offerDialog = () => document.querySelector("[data-quality-offer]");
const flush = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));
const back = () =>
  act(
    () =>
      void document
        .querySelector("dialog")!
        .dispatchEvent(new Event("cancel", { cancelable: true })),
  );

async function offerNow() {
  for (const t of [0, 1000, 2000]) noteStall(t);
  await flush();
}

describe("versions in the player screen", () => {
  it("offers the format control for a film without versions", () => {
    open(9);
    expect(control("version")).toBeNull();
    expect(control("format")).not.toBeNull();
  });

  it("switches to the picked version at the current position and says so", async () => {
    open(1);
    expect(control("format")).toBeNull();
    fireEvent.click(control("version")!);
    const items = [
      ...document.querySelectorAll<HTMLElement>("[data-tracks-panel] [data-track-item]"),
    ];
    expect(items.slice(0, 2).map((i) => [i.textContent, i.getAttribute("aria-checked")])).toEqual([
      ["4K · FR", "true"],
      ["1080p · FR", "false"],
    ]);
    fireEvent.click(items[1]);
    await flush();
    expect(document.querySelector("[data-tracks-panel]")).toBeNull();
    expect(appStore.getState().player).toMatchObject({
      movieId: 2,
      resumeAt: 125,
      url: "http://a.test:8080/movie/user/secret/2.mp4",
      notice: "Version: 1080p · FR",
    });
    expect(starts.count).toBe(1);
  });

  it("shows the offer in place of the controls; Back declines it for good", async () => {
    open(1);
    await offerNow();
    expect(offerDialog()?.textContent).toContain("Switch to 1080p · FR?");
    expect(document.querySelector("[data-film-controls]")).toBeNull();
    expect(document.activeElement?.hasAttribute("data-offer-accept")).toBe(true);
    back();
    expect(offerDialog()).toBeNull();
    expect(appStore.getState().player.url).not.toBeNull();
    await offerNow();
    expect(offerDialog()).toBeNull();
  });

  it("accepting switches at the position; an idle offer closes and may come again", async () => {
    open(1);
    await offerNow();
    act(() => void vi.advanceTimersByTime(20_000));
    expect(offerDialog()).toBeNull();
    expect(qualityOfferStore.getState().offer).toBeNull();
    await offerNow();
    fireEvent.click(document.querySelector("[data-offer-accept]")!);
    await flush();
    expect(appStore.getState().player).toMatchObject({ movieId: 2, resumeAt: 125 });
    expect(appStore.getState().player.notice).toBe("Version: 1080p · FR");
  });
});
