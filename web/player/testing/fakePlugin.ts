// A stand-in for the Android player plugin, over the fake shell reporting "android": records
// the commands, emits events on the page's listener channels, and can hold or fail a call.
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";

const COMMANDS = [
  "play",
  "stop",
  "pause",
  "resume",
  "seek",
  "set_volume",
  "set_resize_mode",
  "select_track",
  "set_layout",
];

export interface PluginCall {
  command: string;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  args: any;
}

export interface FakePlugin {
  readonly shell: FakeShell;
  /** Player commands in the order they reached the plugin. */
  calls(command?: string): PluginCall[];
  /** Delivers an event to the page's listener of it; false when nobody listens. */
  emit(event: string, payload?: unknown): boolean;
  listening(): string[];
  /** The next call of the command waits until the returned function runs. */
  hold(command: string): () => void;
  /** The next call of the command fails. */
  failNext(command: string): void;
  uninstall(): void;
}

export function installFakePlugin(): FakePlugin {
  const shell = installFakeShell({ platform: "android" });
  const channels = new Map<string, number>();
  const held = new Map<string, Promise<void>>();
  const failing = new Set<string>();
  const calls: PluginCall[] = [];

  shell.handle("plugin:zibplayer|register_listener", (args: { event: string; handler: number }) => {
    channels.set(args.event, args.handler);
    return null;
  });
  shell.handle("plugin:zibplayer|remove_listener", (args: { event: string }) => {
    channels.delete(args.event);
    return null;
  });
  for (const command of COMMANDS)
    shell.handle(`plugin:zibplayer|${command}`, async (args) => {
      calls.push({ command, args });
      const wait = held.get(command);
      held.delete(command);
      if (wait) await wait;
      if (failing.delete(command)) throw `${command} failed`;
      return null;
    });

  return {
    shell,
    calls: (command) => calls.filter((c) => command === undefined || c.command === command),
    emit(event, payload) {
      const channel = channels.get(event);
      return channel !== undefined && shell.call(channel, payload);
    },
    listening: () => [...channels.keys()],
    hold(command) {
      let release = () => {};
      held.set(command, new Promise<void>((resolve) => (release = resolve)));
      return () => release();
    },
    failNext: (command) => void failing.add(command),
    uninstall: () => shell.uninstall(),
  };
}
