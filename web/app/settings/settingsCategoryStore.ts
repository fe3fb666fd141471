// The settings category last chosen in this run; a new run starts on "playback".
import { create } from "zustand";
import { setFocusMemory, screenMemoryKey } from "../../foundation/navigation/focusMemory";
import { SETTINGS_FOCUS_MEMORY } from "../../foundation/navigation/regions";
import type { SettingsCategory } from "./categories";

export const settingsCategoryStore = create<{ category: SettingsCategory }>()(() => ({
  category: "playback",
}));

/** A new category starts at its first element, not at the index left in the old one. */
export function selectSettingsCategory(category: SettingsCategory): void {
  if (settingsCategoryStore.getState().category === category) return;
  setFocusMemory(screenMemoryKey(SETTINGS_FOCUS_MEMORY), { index: 0 });
  settingsCategoryStore.setState({ category });
}
