// The page's own window: full-screen state and resize notifications.
import { invokeCommand } from "./invoke";
import { listenEvent, type Unlisten } from "./events";
import { shellInternals } from "./shellGlobals";

const WINDOW_RESIZED_EVENT = "zib://resize";

interface WindowSize {
  width: number;
  height: number;
}

interface ShellWindow {
  readonly label: string;
  isFullscreen(): Promise<boolean>;
  setFullscreen(value: boolean): Promise<void>;
  onResized(handler: (size: WindowSize) => void): Promise<Unlisten>;
}

function windowLabel(): string {
  const label = shellInternals()?.metadata?.currentWindow?.label;
  return typeof label === "string" && label ? label : "main";
}

export function currentWindow(): ShellWindow {
  const label = windowLabel();
  return {
    label,
    async isFullscreen() {
      return (await invokeCommand("plugin:window|is_fullscreen", { label })) === true;
    },
    async setFullscreen(value: boolean) {
      await invokeCommand("plugin:window|set_fullscreen", { label, value });
    },
    onResized(handler) {
      return listenEvent<WindowSize>(WINDOW_RESIZED_EVENT, (event) => handler(event.payload), {
        target: label,
      });
    },
  };
}
