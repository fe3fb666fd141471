// What the root starts once the saved state is in, in this order: first focus,
// who is watching, the playback watcher and mpv's listeners, start on the last channel,
// the recent searches' reactions, household sync and update checks.
import { useEffect, useRef } from "react";
import { startOnLastChannel } from "../lastChannel/startOnLastChannel";
import { useCatalogLoading } from "./useCatalogLoading";
import { focusRegion } from "../../foundation/navigation/regions";
import { appStore } from "../state/store";
import { needsViewerLanguages } from "../../household/activeViewer";
import { startHouseholdSync } from "../../household/startHouseholdSync";
import { liveViewers } from "../../household/viewers";
import { openWhoIsWatching, whoIsWatchingStore } from "../../household/whoIsWatchingStore";
import { startUpdateChecks } from "../../update/startUpdateChecks";
import { watchRecentSearches } from "../../library/search/recentSearches";
import { startPlaybackServices } from "../../player/playerWatcher";

function nothingFocused(): boolean {
  const active = document.activeElement;
  return !active || active === document.body;
}

export function useStartup(hydrated: boolean): void {
  const source = appStore((s) => s.source);
  const activeProfileId = appStore((s) => s.activeProfileId);
  const quickStartDone = appStore((s) => s.quickStartDone);
  const liveViewerCount = appStore((s) => liveViewers(s.viewers).length);
  const languagesDue = appStore(needsViewerLanguages);
  const whoOpen = whoIsWatchingStore((s) => s.open);
  const whoAsked = useRef(false);
  const lastChannelDecided = useRef(false);
  const servicesStarted = useRef(false);
  useCatalogLoading(hydrated);

  useEffect(() => {
    if (!hydrated || !nothingFocused()) return;
    if (appStore.getState().view === "home" && focusRegion("content")) return;
    focusRegion("menu");
  }, [hydrated, source, activeProfileId]);

  useEffect(() => {
    if (!hydrated || whoAsked.current || !quickStartDone || liveViewerCount < 2) return;
    whoAsked.current = true;
    openWhoIsWatching();
  }, [hydrated, quickStartDone, liveViewerCount]);

  // Before anything can play: the start on the last channel below may be the first.
  useEffect(() => {
    if (hydrated) startPlaybackServices();
  }, [hydrated]);

  useEffect(() => {
    if (!hydrated || lastChannelDecided.current) return;
    if (!quickStartDone) {
      // A run that began with the first-run guide never starts on the last channel.
      lastChannelDecided.current = true;
      return;
    }
    if (whoOpen || whoIsWatchingStore.getState().open || languagesDue) return;
    lastChannelDecided.current = true;
    void startOnLastChannel();
  }, [hydrated, quickStartDone, whoOpen, languagesDue]);

  useEffect(() => {
    if (!hydrated || servicesStarted.current) return;
    servicesStarted.current = true;
    watchRecentSearches();
    startHouseholdSync();
    startUpdateChecks();
  }, [hydrated]);
}
