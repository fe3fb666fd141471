// Errors of the native fetch: cancellation is an abort error whose text callers may show.

const REQUEST_CANCELLED = "Request cancelled";

export function cancelledError(): DOMException {
  return new DOMException(REQUEST_CANCELLED, "AbortError");
}

/** Native failures arrive as plain values; give callers an Error with the same text. */
export function asError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (typeof value === "string") return new Error(value);
  try {
    return new Error(JSON.stringify(value));
  } catch {
    return new Error(String(value));
  }
}

/** Follows the promise, but rejects with the cancellation error as soon as the signal aborts. */
export function untilAborted<T>(promise: Promise<T>, signal: AbortSignal | null | undefined) {
  if (!signal) return promise;
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(cancelledError());
    if (signal.aborted) return onAbort();
    signal.addEventListener("abort", onAbort, { once: true });
    promise.then(
      (value) => {
        signal.removeEventListener("abort", onAbort);
        resolve(value);
      },
      (error) => {
        signal.removeEventListener("abort", onAbort);
        reject(error);
      },
    );
  });
}
