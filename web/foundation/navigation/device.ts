// What Back handling and grid sizing need of the device classes. The display module
// owns them; until it exports `isPhone` and `disableDeviceClasses`, the phone test
// reads the root class that module sets, and switching the classes off waits for it.
import * as display from "../display/deviceClasses";

type DeviceClassModule = { isPhone?: () => boolean; disableDeviceClasses?: () => void };

function owner(): DeviceClassModule {
  return display as unknown as DeviceClassModule;
}

export function isPhone(): boolean {
  const own = owner().isPhone;
  if (typeof own === "function") return own();
  return typeof document !== "undefined" && document.documentElement.classList.contains("phone");
}

export function disableDeviceClasses(): void {
  owner().disableDeviceClasses?.();
}
