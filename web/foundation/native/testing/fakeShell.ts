// A recording fake of the native side for tests: installs the globals the program
// injects, records every command with its arguments as they cross the wire (JSON),
// and answers the platform's commands from memory.
//
// isAndroidShell and isWindowsHost are fixed when the native module loads: to test
// them, install the fake, then vi.resetModules() and import the module again.
import { createFakeHttp, type FakeHttp } from "./fakeHttp";
import { createFakeStore, type FakeStoreFiles } from "./fakeStore";
import type { ShellInternals, ShellOsInfo } from "../shellGlobals";

export interface RecordedCall {
  cmd: string;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  args: any;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type FakeCommandHandler = (args: any) => unknown;

export interface FakeListener {
  event: string;
  target: { kind: string; label?: string };
  handler: number;
  eventId: number;
}

export interface FakeShellOptions {
  /** The in-shell flag (default true). */
  inside?: boolean;
  platform?: string;
  osVersion?: string;
  label?: string;
  appVersion?: string;
  hostName?: string;
}

export interface FakeShell {
  readonly calls: RecordedCall[];
  /** The arguments of every call of one command, in order. */
  callsTo(cmd: string): RecordedCall["args"][];
  /** Answers a command (replacing a built-in one); throw or reject to fail it. */
  handle(cmd: string, handler: FakeCommandHandler): void;
  /** Delivers an event like the program: to "Any" listeners, and to listeners of `label`. */
  emit(event: string, payload: unknown, options?: { label?: string }): number;
  /** Calls a registered callback (a plugin channel, say) as the program would. */
  call(callbackId: number, value: unknown): boolean;
  listeners(event?: string): FakeListener[];
  callbackCount(): number;
  fullscreen: boolean;
  readonly store: FakeStoreFiles;
  readonly http: FakeHttp;
  uninstall(): void;
}

const wire = (value: unknown) =>
  value === undefined ? undefined : JSON.parse(JSON.stringify(value));

export function installFakeShell(options: FakeShellOptions = {}): FakeShell {
  const calls: RecordedCall[] = [];
  const callbacks = new Map<number, { fn: (value: unknown) => void; once: boolean }>();
  const listeners: FakeListener[] = [];
  const store = createFakeStore();
  const httpFake = createFakeHttp();
  const realFetch = globalThis.fetch;
  let nextCallback = 1;
  let nextEventId = 1;

  const handlers = new Map<string, FakeCommandHandler>(
    Object.entries({
      ...store.handlers,
      ...httpFake.handlers,
      "plugin:event|listen": (args: FakeListener) => {
        const eventId = nextEventId++;
        listeners.push({ event: args.event, target: args.target, handler: args.handler, eventId });
        return eventId;
      },
      "plugin:event|unlisten": (args: { eventId: number }) => {
        const index = listeners.findIndex((l) => l.eventId === args.eventId);
        if (index >= 0) listeners.splice(index, 1);
        return null;
      },
      play_with_mpv: () => null,
      stop_mpv: () => null,
      open_link: () => null,
      "plugin:app|version": () => options.appVersion ?? "0.1.0",
      "plugin:os|hostname": () => options.hostName ?? "zib-test",
      "plugin:window|is_fullscreen": () => shell.fullscreen,
      "plugin:window|set_fullscreen": (args: { value: boolean }) => {
        shell.fullscreen = args.value === true;
        return null;
      },
    }),
  );

  const internals: ShellInternals = Object.freeze({
    async invoke(cmd: string, args?: unknown) {
      const sent = wire(args ?? {});
      calls.push({ cmd, args: sent });
      const handler = handlers.get(cmd);
      if (!handler) throw `Command ${cmd} not found`;
      return handler(sent);
    },
    transformCallback(fn: (value: unknown) => void, once = false) {
      const id = nextCallback++;
      callbacks.set(id, { fn, once });
      return id;
    },
    unregisterCallback(id: number) {
      callbacks.delete(id);
    },
    metadata: { currentWindow: { label: options.label ?? "main" } },
  });

  const call = (id: number, value: unknown) => {
    const entry = callbacks.get(id);
    if (!entry) return false;
    if (entry.once) callbacks.delete(id);
    entry.fn(value);
    return true;
  };

  const os: ShellOsInfo = {
    type: options.platform ?? "linux",
    platform: options.platform ?? "linux",
    family: "unix",
    version: options.osVersion ?? "6.1",
    arch: "x86_64",
    exeExtension: "",
    eol: "\n",
  };

  const shell: FakeShell = {
    calls,
    callsTo: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    handle: (cmd, handler) => void handlers.set(cmd, handler),
    emit(event, payload, emitOptions = {}) {
      let delivered = 0;
      for (const listener of [...listeners]) {
        if (listener.event !== event) continue;
        const { kind, label } = listener.target;
        const aimed =
          emitOptions.label === undefined || kind === "Any" || label === emitOptions.label;
        if (
          aimed &&
          call(listener.handler, { event, id: listener.eventId, payload: wire(payload) })
        ) {
          delivered++;
        }
      }
      return delivered;
    },
    call,
    listeners: (event) => listeners.filter((l) => event === undefined || l.event === event),
    callbackCount: () => callbacks.size,
    fullscreen: false,
    store: store.files,
    http: httpFake.http,
    uninstall() {
      delete globalThis.__ZIB_SHELL__;
      delete globalThis.__ZIB_INTERNALS__;
      delete globalThis.__ZIB_OS__;
      globalThis.fetch = realFetch;
    },
  };

  globalThis.__ZIB_SHELL__ = options.inside ?? true;
  globalThis.__ZIB_INTERNALS__ = internals;
  globalThis.__ZIB_OS__ = os;
  globalThis.fetch = httpFake.wrapFetch(realFetch);
  return shell;
}
