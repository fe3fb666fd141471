// The only way the page reaches the native program.
export { isInsideShell, isAndroidShell, isWindowsHost, osPlatform, osVersion } from "./environment";
export { invokeCommand, ShellUnavailableError } from "./invoke";
export { listenEvent, listenPluginEvent } from "./events";
export type {
  ShellEvent,
  ShellEventTarget,
  ListenOptions,
  Unlisten,
  PluginListener,
} from "./events";
export { currentWindow, WINDOW_RESIZED_EVENT } from "./window";
export type { ShellWindow, WindowSize } from "./window";
export { appVersion, osHostName } from "./appInfo";
export { shellFetch } from "./shellFetch";
export type { ShellFetchInit } from "./shellFetch";
export { REQUEST_CANCELLED } from "./fetchErrors";
export { StoreClient, PAGE_STORE_OPTIONS } from "./storeClient";
export type { StoreOptions } from "./storeClient";
export { randomUuid } from "./uuid";
