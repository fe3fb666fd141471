// The account check: only an authenticated, active account passes.
import type { AccountInfo } from "../types";
import { validTimeZone } from "./addresses";
import { ACCOUNT_REFUSED } from "./errors";
import { isObject } from "./values";

export function readAccountInfo(answer: unknown): AccountInfo {
  const user = isObject(answer) ? answer.user_info : undefined;
  if (!isObject(user) || String(user.auth) !== "1") throw new Error(ACCOUNT_REFUSED);
  if (typeof user.status !== "string" || user.status.toLowerCase() !== "active")
    throw new Error(ACCOUNT_REFUSED);
  const info: AccountInfo = {
    status: user.status,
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
