// Hook of the application root: installs the global key handling while mounted.
import { useEffect } from "react";
import { installFocusKeeper } from "./focusKeeper";
import { handleTvKeyDown, rememberSettingsFocus, suppressHeldOk } from "./tvKeys";

export function useTvKeyboard(toggleFullscreen: () => void): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => handleTvKeyDown(event, toggleFullscreen);
    document.addEventListener("keydown", suppressHeldOk, true);
    document.addEventListener("focusin", rememberSettingsFocus);
    document.addEventListener("keydown", onKeyDown);
    const uninstallKeeper = installFocusKeeper();
    return () => {
      uninstallKeeper();
      document.removeEventListener("keydown", suppressHeldOk, true);
      document.removeEventListener("focusin", rememberSettingsFocus);
      document.removeEventListener("keydown", onKeyDown);
    };
  }, [toggleFullscreen]);
}
