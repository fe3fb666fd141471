// The client's single HTTP path. Requests always go through the native fetch
// bridge, also in a plain browser (where they fail); tests pass their own.

type FetchInit = RequestInit & { connectTimeout?: number };
export type FetchFn = (input: string, init?: FetchInit) => Promise<Response>;

/** The native bridge, loaded on first use so this module stays free of it. */
export const shellTransport: FetchFn = async (input, init) => {
  const { shellFetch } = await import("../../foundation/native/shellFetch");
  return shellFetch(input, init);
};
