// Command calls over the page bridge. Outside the program every call rejects at once.
import { shellInternals, type ShellInternals } from "./shellGlobals";

export class ShellUnavailableError extends Error {
  constructor() {
    super("Native bridge unavailable");
    this.name = "ShellUnavailableError";
  }
}

export function requireInternals(): ShellInternals {
  const internals = shellInternals();
  if (!internals) throw new ShellUnavailableError();
  return internals;
}

/** Sends a command with its JSON arguments; rejects with the native error value. */
export function invokeCommand<T = unknown>(command: string, args: object = {}): Promise<T> {
  try {
    return requireInternals().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}
