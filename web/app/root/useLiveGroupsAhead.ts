// Each new live list is grouped into quality rows ahead, for the live view's "all" and zapping.
import { useEffect } from "react";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { groupLiveListAhead } from "../../live/catalogue/useLiveGroups";
import { appStore } from "../state/store";

/** Follows the live list without rendering anything; waits while a catalogue loads. */
export function useLiveGroupsAhead(): void {
  useEffect(() => {
    const check = () => {
      const loads = catalogLoadStore.getState();
      // The start's own work comes first; a page that needs the groups asks for them itself.
      if (loads.live.loading || loads.movies.loading || loads.series.loading) return;
      const s = appStore.getState();
      groupLiveListAhead(s.liveStreams, s.liveCategories, s.groupQualities !== false);
    };
    check();
    const unsubscribe = [appStore.subscribe(check), catalogLoadStore.subscribe(check)];
    return () => unsubscribe.forEach((stop) => stop());
  }, []);
}
