// Starting the playing replay again from another programme time, as a new catch-up address.
import { appStore } from "../../household/state/store";
import { startCatchUp } from "../catchUp";

/** Starts the replay that plays again at these programme seconds; false when none started. */
export function restartReplayAt(seconds: number): boolean {
  const { replay, channelId } = appStore.getState().player;
  if (!replay) return false;
  const programme = {
    title: replay.title,
    start_timestamp: replay.start,
    stop_timestamp: replay.stop,
  };
  const options = replay.delayed !== undefined ? { delayed: replay.delayed } : {};
  return startCatchUp(programme, channelId, Math.max(0, seconds), options);
}
