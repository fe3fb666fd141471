// Subscription links pasted by users: …/get.php?username=…&password=… or
// …/player_api.php?….
import { hasScheme, normalizeBaseUrl } from "./xtream/baseUrl";

export interface SubscriptionLink {
  baseUrl: string;
  username: string;
  password: string;
}

const LINK_FILE = /\/(?:get|player_api)\.php\/?$/;

export function parseSubscriptionLink(input: string): SubscriptionLink | null {
  const trimmed = input.trim();
  if (!trimmed.includes("/get.php") && !trimmed.includes("/player_api.php")) return null;
  let url: URL;
  try {
    url = new URL(hasScheme(trimmed) ? trimmed : `http://${trimmed}`);
  } catch {
    return null;
  }
  if (!LINK_FILE.test(url.pathname)) return null;
  const username = url.searchParams.get("username")?.trim();
  const password = url.searchParams.get("password");
  if (!username || !password) return null;
  try {
    return { baseUrl: normalizeBaseUrl(url.href), username, password };
  } catch {
    return null;
  }
}

/** The host name of a base address: the default name of a subscription. */
export function hostName(baseUrl: string): string {
  try {
    return new URL(baseUrl).hostname;
  } catch {
    return baseUrl.trim();
  }
}
