// Subscriptions that came with a link: read whole or not at all, then added unless this device
// already has the account.
import { randomUuid } from "../../foundation/native/uuid";
import { isPlainObject } from "../../foundation/persistence/fields";
import { appStore } from "../state/store";
import { accountKey } from "../../catalog/accountKey";
import { SUBSCRIPTION_NAME_MAX } from "../engine/householdSubscription";

export interface LinkedProfile {
  name: string;
  baseUrl: string;
  username: string;
  password: string;
}

/** Longest text of each field a link may carry; far above any real subscription's. */
const FIELD_MAX: Readonly<Record<keyof LinkedProfile, number>> = {
  name: 256,
  baseUrl: 2048,
  username: 256,
  password: 256,
};

const isField = (value: unknown, max: number): value is string =>
  typeof value === "string" && value !== "" && value.length <= max;

function readProfile(entry: unknown): LinkedProfile | null {
  if (!isPlainObject(entry)) return null;
  const { name, baseUrl, username, password } = entry;
  if (!isField(name, FIELD_MAX.name) || !isField(baseUrl, FIELD_MAX.baseUrl)) return null;
  if (!isField(username, FIELD_MAX.username) || !isField(password, FIELD_MAX.password)) {
    return null;
  }
  return { name, baseUrl, username, password };
}

/** Every entry a subscription of the four texts, or null: one bad entry spoils the answer. */
export function readLinkedProfiles(list: unknown[]): LinkedProfile[] | null {
  const profiles: LinkedProfile[] = [];
  for (const entry of list) {
    const profile = readProfile(entry);
    if (!profile) return null;
    profiles.push(profile);
  }
  return profiles;
}

/** How many were added; the first added becomes active when none is. */
export function importLinkedSubscriptions(list: readonly LinkedProfile[]): number {
  let added = 0;
  for (const { name, baseUrl, username, password } of list) {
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
