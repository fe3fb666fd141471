import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "./store";
import { countUpdates, resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel } from "../testing/records";

// The store's actions stay the same functions through every reset.
const a = appStore.getState();

const state = () => appStore.getState();
beforeEach(resetAppStore);

describe("player actions", () => {
  it("playStream starts from an idle record with the channel", () => {
    a.setPlayer({ mode: "integrated", sessionId: "old", notice: "n", isPlaying: true });
    a.playStream(channel(12), "http://p/12.ts");
    expect(state().player).toEqual({
      url: "http://p/12.ts",
      title: "Channel 12",
      channelId: 12,
      isLoading: false,
      isPlaying: false,
      error: null,
    });
  });

  it("stopPlayback clears the playback fields and keeps nothing of the item", () => {
    a.setPlayer({
      url: "u",
      embeddedUrl: "e",
      mode: "external",
      sessionId: "s",
      title: "t",
      movieId: 3,
      resumeAt: 40,
      minimized: true,
      ended: true,
      replay: { title: "r", start: 1, stop: 2, offset: 0 },
      isLoading: true,
      isPlaying: true,
      error: "e",
    });
    a.stopPlayback();
    expect(state().player).toEqual({
      url: null,
      title: "",
      isLoading: false,
      isPlaying: false,
      error: null,
    });
    const updates = countUpdates();
    a.stopPlayback();
    expect(updates()).toBe(0);
  });

  it("setPlayerError keeps the rest and stops the loading state", () => {
    a.playStream(channel(1), "u");
    a.setPlayer({ isLoading: true });
    a.setPlayerError("Unable to play");
    expect(state().player).toMatchObject({ url: "u", error: "Unable to play", isLoading: false });
  });

  it("setPlayer merges and a repeat changes nothing", () => {
    a.setPlayer({ isLoading: true, title: "x" });
    const updates = countUpdates();
    a.setPlayer({ isLoading: true, title: "x" });
    expect(updates()).toBe(0);
  });
});
