// The two questions Back handling asks the Android host's player plugin.
import { invokeCommand } from "../native/invoke";

interface HostDeviceInfo {
  manufacturer?: string;
  model?: string;
  television?: boolean;
}

export function hostDeviceInfo(): Promise<HostDeviceInfo> {
  return invokeCommand<HostDeviceInfo>("plugin:zibplayer|device_info");
}

export function exitHostApp(): Promise<unknown> {
  return invokeCommand("plugin:zibplayer|exit_app");
}
