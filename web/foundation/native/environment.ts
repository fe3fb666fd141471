// Tells the three settings apart: the desktop program, its Android build, a plain browser.
import { shellOsInfo } from "./shellGlobals";

export function isInsideShell(): boolean {
  return globalThis.__ZIB_SHELL__ === true;
}

/**
 * The program's user agent. The native manifest is its one source: the program gives it to
 * its web view, whose page reports it. Outside the program there is none (a page cannot set
 * the header anyway).
 */
export function programUserAgent(): string | undefined {
  if (!isInsideShell() || typeof navigator === "undefined") return undefined;
  return navigator.userAgent || undefined;
}

export function osPlatform(): string {
  const platform = shellOsInfo()?.platform;
  return typeof platform === "string" ? platform : "";
}

export function osVersion(): string {
  const version = shellOsInfo()?.version;
  return typeof version === "string" ? version : "";
}

function detectAndroid(): boolean {
  try {
    return isInsideShell() && osPlatform() === "android";
  } catch {
    return false;
  }
}

// The Linux build of the program is the desktop host wherever the interface asks
// for the Windows program (player choice, update kind, key hints).
const DESKTOP_PLATFORMS = new Set(["windows", "linux"]);

function detectDesktopHost(): boolean {
  try {
    if (isInsideShell() && DESKTOP_PLATFORMS.has(osPlatform())) return true;
  } catch {
    // fall through to the user agent
  }
  try {
    return typeof navigator !== "undefined" && /Windows/.test(navigator.userAgent ?? "");
  } catch {
    return false;
  }
}

/** Inside the Android build of the shell; fixed at load. */
export const isAndroidShell: boolean = detectAndroid();

/** The desktop program (Windows, or Linux in this port), or a browser on Windows; fixed at load. */
export const isWindowsHost: boolean = detectDesktopHost();
