// The account check: only an authenticated, active account passes.
import type { AccountInfo } from "../types";
import { validTimeZone } from "./addresses";
import { ACCOUNT_REFUSED, AccountRefusedError, serverMessage } from "./errors";
import { isObject } from "./values";

export function readAccountInfo(answer: unknown): AccountInfo {
  const user = isObject(answer) ? answer.user_info : undefined;
  // An answer without an account in it is no refusal: the server may not be one at all.
  if (!isObject(user)) throw new Error(ACCOUNT_REFUSED);
  const status = typeof user.status === "string" ? user.status : undefined;
  if (String(user.auth) !== "1" || status?.toLowerCase() !== "active") {
    // Panels put their reason beside the account, some at the top of the answer.
    throw new AccountRefusedError(
      serverMessage(user.message) ?? serverMessage((answer as Record<string, unknown>).message),
    );
  }
  const info: AccountInfo = {
    status,
    exp_date: user.exp_date,
    is_trial: user.is_trial,
    active_cons: user.active_cons,
    max_connections: user.max_connections,
    allowed_output_formats: user.allowed_output_formats,
  };
  const server = isObject(answer) ? answer.server_info : undefined;
  const zone = validTimeZone(isObject(server) ? server.timezone : undefined);
  if (zone !== undefined) info.timezone = zone;
  return info;
}
