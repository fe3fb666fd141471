// Editing a subscription: when its account identity changes, per-account
// data follows it to the new key.
import { accountKey } from "./accountKey";
import type { Subscription } from "./types";

export interface HouseholdAccountRef {
  account: string;
  device: string;
  at: number;
}

export interface SubscriptionUpdateState<Prefs> {
  profiles: readonly Subscription[];
  /** Keyed "<account key>|<kind>". */
  categoryPrefs: Readonly<Record<string, Prefs>>;
  householdAccount: HouseholdAccountRef | null;
}

export interface SubscriptionUpdate<Prefs> {
  /** The merged record to store with `updateProfile`. */
  profile: Subscription;
  /** New category preferences map, only when entries were copied. */
  categoryPrefs?: Record<string, Prefs>;
  /** New household account, only when it followed the edited account. */
  householdAccount?: HouseholdAccountRef;
}

/** What `updateSubscription` computes; null when no subscription has that id. */
export function planSubscriptionUpdate<Prefs>(
  state: SubscriptionUpdateState<Prefs>,
  id: string,
  patch: Partial<Omit<Subscription, "id">>,
  now: number,
): SubscriptionUpdate<Prefs> | null {
  const current = state.profiles.find((profile) => profile.id === id);
  if (!current) return null;
  // The id is fixed for the life of the record; the stored updatedAt carries over.
  const profile: Subscription = { ...current, ...patch, id: current.id };
  const result: SubscriptionUpdate<Prefs> = { profile };
  const oldKey = accountKey(current);
  const newKey = accountKey(profile);
  if (oldKey === newKey) return result;

  const prefix = `${oldKey}|`;
  let copied: Record<string, Prefs> | undefined;
  for (const key of Object.keys(state.categoryPrefs)) {
    if (!key.startsWith(prefix)) continue;
    const target = newKey + key.slice(oldKey.length);
    if (Object.hasOwn(state.categoryPrefs, target) || (copied && Object.hasOwn(copied, target)))
      continue;
    copied ??= { ...state.categoryPrefs };
    copied[target] = state.categoryPrefs[key];
  }
  if (copied) result.categoryPrefs = copied;
  if (state.householdAccount?.account === oldKey) {
    result.householdAccount = { account: newKey, device: "", at: now };
  }
  return result;
}
