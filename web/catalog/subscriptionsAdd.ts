// Adding a subscription only after its account check passed.
import { accountKey } from "./accountKey";
import type { AccountInfo, Subscription } from "./types";
import { hostName, type SubscriptionLink } from "./subscriptionsLink";
import { XtreamClient } from "./xtream/client";
import { isAccountRefused } from "./xtream/errors";
import type { FetchFn } from "./xtream/transport";

interface TestOptions {
  fetch?: FetchFn;
  signal?: AbortSignal;
}

export interface TestedAccount {
  /** The base address as the client normalised it. */
  baseUrl: string;
  info: AccountInfo;
}

/** The server answered and refused the account; `message` is its own reason, when it gave one. */
export interface AccountRefusal {
  refused: true;
  message?: string;
}

export function isRefusal(value: unknown): value is AccountRefusal {
  return typeof value === "object" && value !== null && "refused" in value;
}

/**
 * Runs the account check: the account, its refusal, or null for any other failure (no
 * answer, an answer that is no account, an invalid address).
 */
export async function testSubscription(
  link: SubscriptionLink,
  options: TestOptions = {},
): Promise<TestedAccount | AccountRefusal | null> {
  try {
    const client = new XtreamClient(link.baseUrl, link.username, link.password, {
      fetch: options.fetch,
    });
    return { baseUrl: client.baseUrl, info: await client.getAccountInfo(options.signal) };
  } catch (error) {
    if (!isAccountRefused(error)) return null;
    return error.serverMessage === undefined
      ? { refused: true }
      : { refused: true, message: error.serverMessage };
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

interface AddOptions extends TestOptions {
  now?: () => number;
  newId: () => string;
}

/**
 * The name of the subscription now active; else the server's refusal, or null when the check
 * failed otherwise. Nothing changes unless the check passed.
 */
export async function addTestedSubscription(
  link: SubscriptionLink,
  actions: SubscriptionActions,
  options: AddOptions,
): Promise<string | AccountRefusal | null> {
  const tested = await testSubscription(link, options);
  if (tested === null || isRefusal(tested)) return tested;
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
