// Native event subscriptions: program events and the Android plugins' listener channels.
import { invokeCommand, requireInternals } from "./invoke";

/** {kind "Any"}, {kind "AnyLabel", label}, or another target the program understands. */
interface ShellEventTarget {
  kind: string;
  label?: string;
}

interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

interface ListenOptions {
  /** A window label, or a target object as the program understands it. */
  target?: string | ShellEventTarget;
}

export type Unlisten = () => Promise<void>;

function eventTarget(target: ListenOptions["target"]): ShellEventTarget {
  if (typeof target === "string") return { kind: "AnyLabel", label: target };
  return target ?? { kind: "Any" };
}

/** Subscribes to a native event; resolves with the function that ends the subscription. */
export async function listenEvent<T = unknown>(
  event: string,
  handler: (event: ShellEvent<T>) => void,
  options: ListenOptions = {},
): Promise<Unlisten> {
  const internals = requireInternals();
  const handlerId = internals.transformCallback((value) => handler(value as ShellEvent<T>));
  let eventId: unknown;
  try {
    eventId = await invokeCommand("plugin:event|listen", {
      event,
      target: eventTarget(options.target),
      handler: handlerId,
    });
  } catch (error) {
    internals.unregisterCallback(handlerId);
    throw error;
  }
  let removed = false;
  return async () => {
    if (removed) return;
    removed = true;
    internals.unregisterCallback(handlerId);
    await invokeCommand("plugin:event|unlisten", { event, eventId });
  };
}

interface PluginListener {
  readonly channelId: number;
  unregister(): Promise<void>;
}

/** Registers a listener channel with a host plugin (Android player, Back button). */
export async function listenPluginEvent<T = unknown>(
  plugin: string,
  event: string,
  handler: (payload: T) => void,
): Promise<PluginListener> {
  const internals = requireInternals();
  const channelId = internals.transformCallback((value) => handler(value as T));
  const args = { event, handler: channelId };
  try {
    try {
      await invokeCommand(`plugin:${plugin}|register_listener`, args);
    } catch {
      await invokeCommand(`plugin:${plugin}|registerListener`, args);
    }
  } catch (error) {
    internals.unregisterCallback(channelId);
    throw error;
  }
  let removed = false;
  return {
    channelId,
    async unregister() {
      if (removed) return;
      removed = true;
      internals.unregisterCallback(channelId);
      await invokeCommand(`plugin:${plugin}|remove_listener`, { event, channelId });
    },
  };
}
