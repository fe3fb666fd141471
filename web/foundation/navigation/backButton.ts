// The Android host's Back button: an open dialog steps back, the phone's handlers and
// views unwind, a second press at the top leaves the application; otherwise it acts
// like the Escape key on the focused element.
import { isAndroidShell } from "../native/environment";
import { listenPluginEvent } from "../native/events";
import { appStore } from "../state/store";
import { runBackHandlers } from "./backHandlers";
import { BACK_TO_EXIT_MS, showBackToExitToast } from "./backToExitToast";
import { disableDeviceClasses, isPhone } from "./device";
import { exitHostApp, hostDeviceInfo } from "./hostApp";
import { regionOf } from "./regions";

let lastExitNoticeAt = 0;

function lastOpenDialog(): HTMLDialogElement | null {
  const open = document.querySelectorAll<HTMLDialogElement>("dialog[open]");
  return open.length > 0 ? open[open.length - 1] : null;
}

export function handleBackButton(now = Date.now()): void {
  const dialog = lastOpenDialog();
  const focused = document.activeElement ?? document.body;
  const region = regionOf(focused);
  if (dialog) {
    // The dialog answers "cancel" like Escape.
    dialog.dispatchEvent(new Event("cancel", { cancelable: true }));
    return;
  }
  const phone = isPhone();
  if (phone) {
    if (runBackHandlers()) return;
    if (appStore.getState().view !== "home") {
      appStore.getState().setView("home");
      return;
    }
  }
  if (phone || !region || region === "menu") {
    if (now - lastExitNoticeAt > BACK_TO_EXIT_MS) {
      lastExitNoticeAt = now;
      showBackToExitToast();
    } else {
      appStore.getState().stopPlayback();
      exitHostApp().catch(() => {});
    }
    return;
  }
  const escape = new KeyboardEvent("keydown", {
    key: "Escape",
    code: "Escape",
    bubbles: true,
    cancelable: true,
  });
  Object.defineProperty(escape, "keyCode", { value: 27 });
  focused.dispatchEvent(escape);
}

/** Once per page load, before the first render. */
export function installBackButton(): void {
  if (isAndroidShell) {
    hostDeviceInfo()
      .then((info) => {
        if (info?.television === true) disableDeviceClasses();
      })
      .catch(() => {});
  }
  // Only the Android host raises the event; elsewhere registration fails quietly.
  listenPluginEvent("app", "back-button", () => handleBackButton()).catch(() => {});
}
