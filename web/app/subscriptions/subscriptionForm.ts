// The subscription form's values and the rules the screen applies to them.
import type { AccountInfo, Subscription } from "../../catalog/types";
import type { SubscriptionForm } from "../../catalog/subscriptionsForm";
import { hostName, parseSubscriptionLink } from "../../catalog/subscriptionsLink";
import { isAccountRefused } from "../../catalog/xtream/errors";

export const emptyForm: SubscriptionForm = { name: "", baseUrl: "", username: "", password: "" };

export function formOf(subscription: Subscription): SubscriptionForm {
  const { name, baseUrl, username, password } = subscription;
  return { name, baseUrl, username, password };
}

/** Name, address and user name not blank, and a password (which may be only spaces). */
export function isFormComplete(form: SubscriptionForm): boolean {
  return (
    form.name.trim() !== "" &&
    form.baseUrl.trim() !== "" &&
    form.username.trim() !== "" &&
    form.password !== ""
  );
}

/**
 * The form after the address field took `text`. A pasted subscription link (the text grew by
 * two characters or more) fills address, user name and password, and the name when it is
 * empty; typing one character at a time does not. Without `previous` (the field was left)
 * the text is always read.
 */
export function withAddress(
  form: SubscriptionForm,
  text: string,
  previous?: string,
): SubscriptionForm {
  const pasted = previous === undefined || text.length >= previous.length + 2;
  const link = pasted ? parseSubscriptionLink(text) : null;
  if (!link) return text === form.baseUrl ? form : { ...form, baseUrl: text };
  return {
    name: form.name.trim() === "" ? hostName(link.baseUrl) : form.name,
    baseUrl: link.baseUrl,
    username: link.username,
    password: link.password,
  };
}

/** The account's expiry in the interface language's date form, "?" when it has none. */
export function expiryDate(info: Pick<AccountInfo, "exp_date">, locale: string): string {
  const raw = info.exp_date;
  const seconds =
    typeof raw === "number"
      ? raw
      : typeof raw === "string" && raw.trim() !== ""
        ? Number(raw)
        : NaN;
  if (!Number.isFinite(seconds) || seconds <= 0) return "?";
  const date = new Date(seconds * 1000);
  if (Number.isNaN(date.getTime())) return "?";
  try {
    return date.toLocaleDateString(locale);
  } catch {
    return date.toLocaleDateString();
  }
}

/** What a failed test shows: the client's own sentence, or the fallback. */
export function failureMessage(error: unknown, fallback: string): string {
  // A refusal keeps the client's sentence and adds the server's own words after it.
  if (isAccountRefused(error) && error.serverMessage !== undefined)
    return `${error.message} ${error.serverMessage}`;
  if (error instanceof Error && error.message.trim() !== "") return error.message;
  return fallback;
}
