// Which live categories the current viewer may not start now (hidden, kids, or locked while
// the lock is closed), as one set kept while its inputs stay the same.
import { hiddenLiveCategoryIds } from "../app/lastChannel/startOnLastChannel";
import { appStore, type AppData } from "../app/state/store";
import type { LiveStream } from "../catalog/types";
import { parentalUnlockStore } from "../household/parentalUnlockStore";

type Inputs = [
  AppData["liveCategories"],
  AppData["categoryPrefs"],
  AppData["parentalPin"],
  AppData["viewers"],
  AppData["activeViewerId"],
  AppData["source"],
  AppData["profiles"],
  AppData["activeProfileId"],
  boolean,
];

let cached: { inputs: Inputs; blocked: ReadonlySet<string> } | null = null;

function inputsOf(state: AppData, unlocked: boolean): Inputs {
  return [
    state.liveCategories,
    state.categoryPrefs,
    state.parentalPin,
    state.viewers,
    state.activeViewerId,
    state.source,
    state.profiles,
    state.activeProfileId,
    unlocked,
  ];
}

export function blockedLiveCategories(state: AppData = appStore.getState()): ReadonlySet<string> {
  const inputs = inputsOf(state, parentalUnlockStore.getState().unlocked);
  if (cached && cached.inputs.every((v, i) => Object.is(v, inputs[i]))) return cached.blocked;
  const blocked = hiddenLiveCategoryIds(state, inputs[8]);
  cached = { inputs, blocked };
  return blocked;
}

const categoryText = (stream: LiveStream) =>
  stream.category_id == null ? "" : String(stream.category_id);

/** Whether the current viewer may start the channel now. */
export function mayStartChannel(
  stream: LiveStream,
  blocked: ReadonlySet<string> = blockedLiveCategories(),
): boolean {
  return blocked.size === 0 || !blocked.has(categoryText(stream));
}
