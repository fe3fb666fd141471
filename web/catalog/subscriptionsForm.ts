// The subscription form's fields, ready to store.
import type { Subscription } from "./types";
import { hasScheme, normalizeBaseUrl } from "./xtream/baseUrl";

export interface SubscriptionForm {
  name: string;
  baseUrl: string;
  username: string;
  password: string;
}

/** Trims name, address and user (never the password); fails as `normalizeBaseUrl` fails. */
export function normalizeSubscriptionForm(form: SubscriptionForm): SubscriptionForm {
  const address = form.baseUrl.trim();
  return {
    name: form.name.trim(),
    baseUrl: normalizeBaseUrl(hasScheme(address) ? address : `http://${address}`),
    username: form.username.trim(),
    password: form.password,
  };
}

/** A new subscription from the form, as the subscriptions dialog stores it. */
export function subscriptionFromForm(
  form: SubscriptionForm,
  id: string,
  now: number,
): Subscription {
  return { ...normalizeSubscriptionForm(form), id, createdAt: now };
}
