import { readFileSync } from "node:fs";
import { beforeEach, describe, expect, it } from "vitest";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { subscription } from "../../catalog/testing/records";
import { restoreSavedState } from "./restore";
import { serializeSavedState } from "./testing/savedText";

const s = () => appStore.getState();

beforeEach(() => resetAppStore());

describe("serializeSavedState", () => {
  it("writes the keys in their fixed order, the list only for an imported source", () => {
    const keys = Object.keys(JSON.parse(serializeSavedState(s())));
    expect(keys.slice(0, 5)).toEqual([
      "version",
      "displayDensity",
      "playbackPreference",
      "playbackChosen",
      "audioLanguage",
    ]);
    expect(keys.at(-1)).toBe("source");
    expect(keys).toHaveLength(41);
    s().importPlaylist(
      [{ stream_id: 1, name: "A", stream_type: "live", direct_source: "http://h/1" }],
      [],
    );
    const saved = JSON.parse(serializeSavedState(s()));
    expect(Object.keys(saved).at(-1)).toBe("playlist");
    expect(saved.playlist.streams[0].direct_source).toBe("http://h/1");
    expect(saved.playbackChosen).toBe(true);
  });

  it("reads back into the same saved text", () => {
    s().setProfiles([subscription("a"), subscription("b")]);
    s().setActiveProfile("a");
    s().setLocale("de");
    s().setBufferSize("low");
    s().toggleFavorite(5);
    s().addToMovieHistory(9);
    s().saveResumePosition("a:movie:9", 100, 4000);
    s().setCatalogSort("movies", "name");
    s().setParentalPin({ hash: "c".repeat(64), at: 5 });
    s().saveViewer({ id: "n-a", name: "Ana", color: 2, kids: false, at: 3 });
    s().switchViewer("n-a");
    s().toggleSeriesFavorite(4);
    const text = serializeSavedState(s());
    resetAppStore();
    restoreSavedState(text);
    expect(serializeSavedState(s())).toBe(text);
  });
});

// The text as the file holds it: kept as it is, never reformatted.
describe("a file written by an earlier build", () => {
  it("reads back into the same bytes", () => {
    const text = readFileSync(new URL("./testing/savedState.txt", import.meta.url), "utf8");
    restoreSavedState(text);
    expect(serializeSavedState(s())).toBe(text);
  });
});
