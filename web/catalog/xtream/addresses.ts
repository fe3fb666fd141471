// API, stream and catch-up addresses of one account. Pure: no network.
import { INVALID_STREAM } from "./errors";

export type StreamKind = "live" | "movie" | "series";
export type ApiParams = Record<string, string | number | boolean>;

export interface AccountAddress {
  baseUrl: string;
  username: string;
  password: string;
}

/** player_api.php address; the query is form-encoded (spaces as "+"). */
export function apiUrl(account: AccountAddress, action?: string, params?: ApiParams): string {
  const query = new URLSearchParams();
  query.set("username", account.username);
  query.set("password", account.password);
  if (action !== undefined) query.set("action", action);
  if (params) for (const name of Object.keys(params)) query.set(name, String(params[name]));
  return `${account.baseUrl}/player_api.php?${query.toString()}`;
}

function checkId(id: unknown): number {
  if (typeof id !== "number" || !Number.isSafeInteger(id) || id < 0)
    throw new Error(INVALID_STREAM);
  return id;
}

function checkExtension(extension: unknown): string {
  if (typeof extension !== "string" || !/^[A-Za-z0-9]+$/.test(extension))
    throw new Error(INVALID_STREAM);
  return extension;
}

function credentialsPath(account: AccountAddress): string {
  return `${encodeURIComponent(account.username)}/${encodeURIComponent(account.password)}`;
}

export function streamUrl(
  account: AccountAddress,
  kind: StreamKind,
  id: number,
  extension: string,
): string {
  const safeId = checkId(id);
  const ext = checkExtension(extension);
  return `${account.baseUrl}/${kind}/${credentialsPath(account)}/${safeId}.${ext}`;
}

/** A time-zone name the platform's date formatter accepts, else absent. */
export function validTimeZone(name: unknown): string | undefined {
  if (typeof name !== "string" || name === "") return undefined;
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: name });
    return name;
  } catch {
    return undefined;
  }
}

const zoneFormats = new Map<string, Intl.DateTimeFormat>();

function zoneFormat(zone: string): Intl.DateTimeFormat {
  let format = zoneFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      hourCycle: "h23",
    });
    if (zoneFormats.size > 50) zoneFormats.clear();
    zoneFormats.set(zone, format);
  }
  return format;
}

/** "YYYY-MM-DD:HH-MM" of an instant (seconds) in the given zone. */
function catchupStartText(seconds: number, zone: string): string {
  const parts: Record<string, string> = {};
  for (const part of zoneFormat(zone).formatToParts(new Date(seconds * 1000)))
    parts[part.type] = part.value;
  const hour = parts.hour === "24" ? "00" : parts.hour;
  return `${parts.year.padStart(4, "0")}-${parts.month}-${parts.day}:${hour}-${parts.minute}`;
}

export function timeshiftUrl(
  account: AccountAddress,
  id: number,
  start: number,
  stop: number,
  timeZone?: string,
  extension = "ts",
): string {
  const safeId = checkId(id);
  const ext = checkExtension(extension);
  if (!Number.isFinite(start) || !Number.isFinite(stop) || !(stop > start))
    throw new Error(INVALID_STREAM);
  const minutes = Math.max(1, Math.ceil((stop - start) / 60));
  const begin = catchupStartText(start, validTimeZone(timeZone) ?? "UTC");
  return `${account.baseUrl}/timeshift/${credentialsPath(account)}/${minutes}/${begin}/${safeId}.${ext}`;
}
