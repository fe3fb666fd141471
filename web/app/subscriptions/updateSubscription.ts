// Editing a stored subscription: when its account identity changes, its category
// preferences and the household's choice follow it to the new account key.
import type { Subscription } from "../../catalog/types";
import { planSubscriptionUpdate } from "../../catalog/subscriptionsUpdate";
import { updateProfile } from "../state/actions";
import { appStore } from "../state/store";

/** The updated subscription, or null when no subscription has that id. */
export function updateSubscription(
  id: string,
  patch: Partial<Omit<Subscription, "id">>,
): Subscription | null {
  const plan = planSubscriptionUpdate(appStore.getState(), id, patch, Date.now());
  if (!plan) return null;
  updateProfile(plan.profile);
  const follow: Partial<ReturnType<typeof appStore.getState>> = {};
  if (plan.categoryPrefs) follow.categoryPrefs = plan.categoryPrefs;
  if (plan.householdAccount) follow.householdAccount = plan.householdAccount;
  if (Object.keys(follow).length > 0) appStore.setState(follow);
  return appStore.getState().profiles.find((profile) => profile.id === id) ?? plan.profile;
}
