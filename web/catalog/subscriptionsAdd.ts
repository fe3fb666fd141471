// Adding a subscription only after its account check passed.
import { accountKey } from "../household/accountKey";
import type { AccountInfo, Subscription } from "./types";
import { hostName, type SubscriptionLink } from "./subscriptionsLink";
import { XtreamClient } from "./xtream/client";
import type { FetchFn } from "./xtream/transport";

export interface TestOptions {
  fetch?: FetchFn;
  signal?: AbortSignal;
}

export interface TestedAccount {
  /** The base address as the client normalised it. */
  baseUrl: string;
  info: AccountInfo;
}

/** Runs the account check; any failure (an invalid address too) gives null. */
export async function testSubscription(
  link: SubscriptionLink,
  options: TestOptions = {},
): Promise<TestedAccount | null> {
  try {
    const client = new XtreamClient(link.baseUrl, link.username, link.password, {
      fetch: options.fetch,
    });
    return { baseUrl: client.baseUrl, info: await client.getAccountInfo(options.signal) };
  } catch {
    return null;
  }
}

export type TestedChange = "add" | "update" | "none";

/**
 * What adding a tested account does to the list: the same account with a new
 * password is updated in place (same id and name), with the same password
 * left as it is; an unknown account becomes a new subscription.
 */
export function planTestedSubscription(
  profiles: readonly Subscription[],
  link: SubscriptionLink,
  now: number,
  newId: () => string,
): { change: TestedChange; profile: Subscription } {
  const key = accountKey(link);
  const existing = profiles.find((profile) => accountKey(profile) === key);
  if (existing) {
    if (existing.password === link.password) return { change: "none", profile: existing };
    return { change: "update", profile: { ...existing, password: link.password, updatedAt: now } };
  }
  return {
    change: "add",
    profile: {
      id: newId(),
      name: hostName(link.baseUrl),
      baseUrl: link.baseUrl,
      username: link.username,
      password: link.password,
      createdAt: now,
    },
  };
}

/** The central state's actions that adding a tested subscription uses. */
export interface SubscriptionActions {
  profiles(): readonly Subscription[];
  addProfile(profile: Subscription): void;
  updateProfile(profile: Subscription): void;
  activateProfile(id: string): void;
  setAccountInfo(info: AccountInfo): void;
}

export interface AddOptions extends TestOptions {
  now?: () => number;
  newId: () => string;
}

/** The name of the subscription now active, or null when the check failed. */
export async function addTestedSubscription(
  link: SubscriptionLink,
  actions: SubscriptionActions,
  options: AddOptions,
): Promise<string | null> {
  const tested = await testSubscription(link, options);
  if (!tested) return null;
  const now = (options.now ?? Date.now)();
  const plan = planTestedSubscription(
    actions.profiles(),
    { ...link, baseUrl: tested.baseUrl },
    now,
    options.newId,
  );
  if (plan.change === "add") actions.addProfile(plan.profile);
  else if (plan.change === "update") actions.updateProfile(plan.profile);
  actions.activateProfile(plan.profile.id);
  actions.setAccountInfo(tested.info);
  return plan.profile.name;
}
