// What the program injects into its own page before any script runs; absent in a
// plain browser, in frames and on other origins.

export interface ShellInternals {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  transformCallback(fn: (value: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  metadata?: { currentWindow?: { label?: string } };
}

export interface ShellOsInfo {
  type?: string;
  platform?: string;
  family?: string;
  version?: string;
  arch?: string;
  exeExtension?: string;
  eol?: string;
}

declare global {
  var __ZIB_SHELL__: boolean | undefined;
  var __ZIB_INTERNALS__: ShellInternals | undefined;
  var __ZIB_OS__: ShellOsInfo | undefined;
}

/** The page bridge, or undefined outside the program. */
export function shellInternals(): ShellInternals | undefined {
  const internals = globalThis.__ZIB_INTERNALS__;
  return internals && typeof internals.invoke === "function" ? internals : undefined;
}

export function shellOsInfo(): ShellOsInfo | undefined {
  const info = globalThis.__ZIB_OS__;
  return info && typeof info === "object" ? info : undefined;
}
