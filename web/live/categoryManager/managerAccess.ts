// Whether the category manager may open now. The manager checks nothing itself, so every way
// in (OK, click, touch, phone) asks here: kids viewers get no way in, and a set code with the
// lock closed is asked for first.
import { appStore, type AppState } from "../../household/state/store";
import { isKidsViewer } from "../../household/activeViewer";
import { isCodeSet } from "../../household/parentalPin";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";

export type ManagerAccess = "none" | "code" | "open";

export function managerAccess(
  state: Pick<AppState, "viewers" | "activeViewerId" | "parentalPin"> = appStore.getState(),
  unlocked: boolean = parentalUnlockStore.getState().unlocked,
): ManagerAccess {
  if (isKidsViewer(state)) return "none";
  return isCodeSet(state.parentalPin) && !unlocked ? "code" : "open";
}
