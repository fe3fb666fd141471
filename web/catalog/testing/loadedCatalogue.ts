// Test helper: a loaded Xtream catalogue of the given subscription, something playing.
import { appStore } from "../state/store";
import { channel, movie } from "./records";

export function loadedCatalogue(id: string): void {
  const a = appStore.getState();
  a.setActiveProfile(id);
  a.setLiveStreams([channel(1), channel(2)]);
  a.setMovies([movie(10)]);
  a.setEpgData(1, { channel_id: "1", events: [] });
  a.playStream(channel(1), "http://x/1.ts");
}
