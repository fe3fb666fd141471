// The Android host's player plugin. The desktop program has no such plugin, so every call rejects
// there; callers ignore failures.
import { invokeCommand } from "../app/native";

export interface DeviceInfo {
  manufacturer: string;
  model: string;
  television: boolean;
  [field: string]: unknown;
}

export interface BootStartState {
  television: boolean;
  on: boolean;
  overlayNeeded: boolean;
  overlayGranted: boolean;
}

/** "app": only the application's own system page opened; null or absent: no page opened. */
export interface OverlaySettingsResult {
  opened?: string | null;
}

export interface LastExitAnswer {
  note?: unknown;
}

/** Where the native picture is drawn; the rectangle in CSS pixels, absent when hidden. */
export interface NativeLayout {
  mode: "behind" | "above" | "hidden";
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  /** Hidden only: the window stays full screen. */
  keepFullscreen?: boolean;
}

const pixelRatio = () => {
  const ratio = typeof window === "undefined" ? NaN : window.devicePixelRatio;
  return Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
};

const plugin = <T>(command: string, args?: object) =>
  invokeCommand<T>(`plugin:zibplayer|${command}`, args);

export const nativePlayer = {
  deviceInfo: () => plugin<DeviceInfo>("device_info"),
  setLayout: (layout: NativeLayout) =>
    plugin<unknown>("set_layout", { ...layout, scale: pixelRatio() }),
  exitApp: () => plugin<unknown>("exit_app"),
  bootStart: () => plugin<BootStartState>("boot_start"),
  setBootStart: (on: boolean) => plugin<BootStartState>("set_boot_start", { on }),
  openOverlaySettings: () => plugin<OverlaySettingsResult | null>("open_overlay_settings"),
  lastExit: () => plugin<LastExitAnswer | null>("last_exit"),
  /** Hands a downloaded package and its checksum to the system installer; rejects with why not. */
  installUpdate: (path: string, sha256: string) =>
    plugin<unknown>("install_update", { path, sha256 }),
  clearLastExit: () => plugin<unknown>("clear_last_exit"),
  /** The system keyboard of the search field. */
  showKeyboard: () => plugin<unknown>("show_keyboard"),
  hideKeyboard: () => plugin<unknown>("hide_keyboard"),
};
