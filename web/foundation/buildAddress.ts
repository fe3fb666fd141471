// Service addresses given as build settings: trimmed, without a trailing "/", the built-in
// one when empty. A release build takes only https ones (see vite.config.ts): the household
// base carries a bearer token, and packages must not come over plain HTTP.

export function addressSetting(value: unknown, fallback: string): string {
  const text = typeof value === "string" ? value.trim() : "";
  return (text || fallback).replace(/\/+$/, "");
}

/** The names of the address settings a release build refuses unless they are https. */
const RELEASE_HTTPS_SETTINGS = ["VITE_SYNC_SERVER_BASE", "VITE_UPDATE_MIRROR_BASE"] as const;

/** Why a release build cannot take these settings, or null when it can. */
export function releaseAddressProblem(env: Record<string, string | undefined>): string | null {
  for (const name of RELEASE_HTTPS_SETTINGS) {
    const value = env[name]?.trim();
    if (value && !value.startsWith("https://")) return `${name} must be an https:// address`;
  }
  return null;
}
