// The name this device goes by in the household and in resume entries of other devices.
// The Android step asks the player plugin of the Android build, which this program has not:
// there it fails at once and the next step answers.
import { isAndroidShell, isInsideShell } from "../../foundation/native/environment";
import { osHostName } from "../../foundation/native/appInfo";
import { nativePlayer } from "../../foundation/native/nativePlayer";
import { DEVICE_NAME_MAX } from "./syncConfig";

const capital = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** The name from the Android plugin's device facts; "" when they give none. */
export function androidDeviceName(manufacturer: unknown, model: unknown): string {
  const maker = typeof manufacturer === "string" ? manufacturer.trim() : "";
  const name = typeof model === "string" ? model.trim() : "";
  if (!name) return "";
  if (name.toLowerCase().startsWith(maker.toLowerCase())) return name;
  return `${capital(maker)} ${name}`.trim();
}

/** The model of an Android user agent, the word "Android", or the program's name. */
export function userAgentDeviceName(userAgent: string): string {
  const match = /Android [^;)]*; ([^;)]*?)(?: Build|;|\))/.exec(userAgent);
  const model = match?.[1].trim();
  if (model && model !== "K") return model;
  return /Android/.test(userAgent) ? "Android" : "ZibTV";
}

export async function defaultDeviceName(): Promise<string> {
  let name = "";
  if (isAndroidShell) {
    try {
      const info = await nativePlayer.deviceInfo();
      name = androidDeviceName(info?.manufacturer, info?.model);
    } catch {
      // the next step names the device
    }
  }
  if (!name && isInsideShell()) {
    try {
      name = capital((await osHostName()).trim());
    } catch {
      // the next step names the device
    }
  }
  if (!name) name = userAgentDeviceName(globalThis.navigator?.userAgent ?? "");
  return name.slice(0, DEVICE_NAME_MAX);
}
