// Subscriptions that came with a link: added unless this device already has the account.
import { randomUuid } from "../../app/native/uuid";
import { isPlainObject } from "../../app/persistence/fields";
import { appStore } from "../../app/state/store";
import { accountKey } from "../accountKey";
import { SUBSCRIPTION_NAME_MAX } from "../engine/householdSubscription";

/** How many were added; the first added becomes active when none is. */
export function importLinkedSubscriptions(list: unknown): number {
  if (!Array.isArray(list)) return 0;
  let added = 0;
  for (const entry of list) {
    if (!isPlainObject(entry)) continue;
    const { name, baseUrl, username, password } = entry;
    if (typeof name !== "string" || typeof baseUrl !== "string") continue;
    if (typeof username !== "string" || typeof password !== "string") continue;
    const account = accountKey({ baseUrl, username });
    const state = appStore.getState();
    if (state.profiles.some((p) => accountKey(p) === account)) continue;
    const id = randomUuid();
    state.addProfile({
      id,
      name: name.slice(0, SUBSCRIPTION_NAME_MAX),
      baseUrl,
      username,
      password,
      createdAt: Date.now(),
    });
    added++;
    if (added === 1 && appStore.getState().activeProfileId === null) {
      appStore.getState().setActiveProfile(id);
    }
  }
  return added;
}
