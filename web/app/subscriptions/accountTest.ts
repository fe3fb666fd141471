// One subscription's account check, as the test button runs it.
import type { AccountInfo, Subscription } from "../../catalog/types";
import { XtreamClient } from "../../catalog/xtream/client";

type AccountTest = { ok: true; info: AccountInfo } | { ok: false; error: unknown };

export async function testAccount(subscription: Subscription): Promise<AccountTest> {
  try {
    const client = new XtreamClient(
      subscription.baseUrl,
      subscription.username,
      subscription.password,
    );
    return { ok: true, info: await client.getAccountInfo() };
  } catch (error) {
    return { ok: false, error };
  }
}

/** The stored record still holds the credentials the test ran with. */
export function sameAccount(a: Subscription | undefined, b: Subscription): boolean {
  return !!a && a.baseUrl === b.baseUrl && a.username === b.username && a.password === b.password;
}
