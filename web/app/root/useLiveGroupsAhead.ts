// Each new live list is grouped into quality rows ahead, for the live view's "all" and zapping.
import { useEffect } from "react";
import { groupLiveListAhead } from "../../live/catalogue/useLiveGroups";
import { appStore, type AppState } from "../state/store";

/** Follows the live list without rendering anything. */
export function useLiveGroupsAhead(): void {
  useEffect(() => {
    const check = (s: AppState) =>
      groupLiveListAhead(s.liveStreams, s.liveCategories, s.groupQualities !== false);
    check(appStore.getState());
    return appStore.subscribe(check);
  }, []);
}
