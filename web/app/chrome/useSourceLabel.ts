// The label of the current source: the active subscription's name, "M3U" for an imported list.
import type { AppState } from "../state/store";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";

export function sourceLabel(
  state: Pick<AppState, "profiles" | "activeProfileId" | "source" | "locale">,
): string {
  const active = state.profiles.find((profile) => profile.id === state.activeProfileId);
  if (active) return active.name;
  return state.source === "m3u" ? "M3U" : baseTexts(state.locale).profile.noProfiles;
}

export function useSourceLabel(): string {
  return appStore(sourceLabel);
}
