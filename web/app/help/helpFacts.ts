// The device facts a support request carries: product version, device model and system,
// never what the user watches.
import { appVersion } from "../../foundation/native/appInfo";
import {
  isAndroidShell,
  isInsideShell,
  osPlatform,
  osVersion,
} from "../../foundation/native/environment";
import { nativePlayer } from "../../foundation/native/nativePlayer";
import { HELP_PAGE_URL } from "./helpSettings";
import { maskIdentifiers } from "./maskIdentifiers";

type HelpDevice = "tv" | "phone" | "computer";

export interface CollectedHelpFacts {
  device: HelpDevice;
  userAgent: string;
  version?: string;
  os?: { name: string; version: string };
  hardware?: { manufacturer: string; model: string };
}

interface ShownHelpFacts {
  version: string;
  device: HelpDevice;
  model: string;
  system: string;
}

const OS_NAMES: Readonly<Record<string, string>> = Object.freeze({
  android: "Android",
  windows: "Windows",
  linux: "Linux",
  macos: "macOS",
  ios: "iOS",
});

const USER_AGENT_SYSTEMS: readonly (readonly [string, string])[] = [
  ["Android", "Android"],
  ["Windows", "Windows"],
  ["Mac OS X", "macOS"],
  ["Linux", "Linux"],
];

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function helpDeviceKind(android: boolean, touch: boolean): HelpDevice {
  if (!android) return "computer";
  return touch ? "phone" : "tv";
}

function pageUserAgent(): string {
  try {
    return typeof navigator !== "undefined" ? text(navigator.userAgent) : "";
  } catch {
    return "";
  }
}

/** Never fails: each fact that cannot be had is left out. */
export async function collectHelpFacts(device: HelpDevice): Promise<CollectedHelpFacts> {
  const facts: CollectedHelpFacts = { device, userAgent: pageUserAgent() };
  if (!isInsideShell()) return facts;
  try {
    facts.version = text(await appVersion());
  } catch {
    facts.version = "";
  }
  try {
    const name = osPlatform();
    if (name) facts.os = { name, version: osVersion() };
  } catch {
    // no system facts
  }
  if (isAndroidShell) {
    try {
      const info = await nativePlayer.deviceInfo();
      facts.hardware = { manufacturer: text(info?.manufacturer), model: text(info?.model) };
    } catch {
      // no hardware facts
    }
  }
  return facts;
}

function shownModel(facts: CollectedHelpFacts): string {
  if (facts.device === "computer" || !facts.hardware) return "";
  const maker = maskIdentifiers(facts.hardware.manufacturer, 16);
  const model = maskIdentifiers(facts.hardware.model, 24);
  if (!model) return "";
  if (!maker || model.toLowerCase().startsWith(maker.toLowerCase())) return model;
  return `${maker.charAt(0).toUpperCase()}${maker.slice(1)} ${model}`;
}

function shownSystem(facts: CollectedHelpFacts): string {
  const platform = facts.os?.name ?? "";
  let name = Object.hasOwn(OS_NAMES, platform) ? OS_NAMES[platform] : "";
  let version = maskIdentifiers(facts.os?.version, 20).replace(/ /g, "");
  if (!/^\d/.test(version)) version = "";
  const agent = facts.userAgent;
  if (!name) name = USER_AGENT_SYSTEMS.find(([mark]) => agent.includes(mark))?.[1] ?? "";
  if (name === "Android" && !version) version = /Android ([\d.]+)/.exec(agent)?.[1] ?? "";
  return `${name} ${version}`.trim();
}

export function helpFacts(collected: CollectedHelpFacts): ShownHelpFacts {
  const version = text(collected.version);
  const device: HelpDevice =
    collected.device === "tv" || collected.device === "phone" ? collected.device : "computer";
  const facts: CollectedHelpFacts = { ...collected, device };
  return {
    version: /^[\w.+-]{1,24}$/.test(version) ? version : "",
    device,
    model: shownModel(facts),
    system: shownSystem(facts),
  };
}

export function helpSummaryLine(shown: ShownHelpFacts): string {
  const product = shown.version ? `ZibTV ${shown.version}` : "ZibTV";
  return [product, shown.model, shown.system].filter(Boolean).join(" · ");
}

/** The facts travel in the fragment, so the support server never logs them with the request. */
export function helpPageLink(shown: ShownHelpFacts, locale: string, base = HELP_PAGE_URL): string {
  const params = new URLSearchParams();
  const fields: [string, string][] = [
    ["v", shown.version],
    ["a", shown.model],
    ["s", shown.system],
    ["l", locale],
  ];
  for (const [name, value] of fields) if (value) params.append(name, value);
  return `${base}#${params.toString()}`;
}
