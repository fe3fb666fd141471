// One API request: private abort controller, a time limit over the whole
// exchange (body included), and a single generic failure text.
import { REQUEST_FAILED, abortError } from "./errors";
import type { FetchFn } from "./transport";

const CONNECT_TIMEOUT_MS = 15_000;
const SHORT_LIMIT_MS = 20_000;
export const LONG_LIMIT_MS = 90_000;

export interface RequestLimits {
  short: number;
  long: number;
  connect: number;
}

export const DEFAULT_LIMITS: RequestLimits = {
  short: SHORT_LIMIT_MS,
  long: LONG_LIMIT_MS,
  connect: CONNECT_TIMEOUT_MS,
};

export type BodyReader<T> = (response: Response, signal: AbortSignal) => Promise<T>;

export async function runRequest<T>(
  fetchFn: FetchFn,
  address: string,
  limits: RequestLimits,
  long: boolean,
  reader: BodyReader<T>,
  signal?: AbortSignal,
): Promise<T> {
  const controller = new AbortController();
  const forward = () => controller.abort();
  if (signal?.aborted) controller.abort();
  else signal?.addEventListener("abort", forward);
  const timer = setTimeout(forward, long ? limits.long : limits.short);
  // Some transports ignore the signal once the body is flowing; the race
  // makes the time limit hold whatever the transport does.
  let stop: () => void = () => {};
  const stopped = new Promise<never>((_, reject) => {
    stop = () => reject(abortError());
    if (controller.signal.aborted) stop();
    else controller.signal.addEventListener("abort", stop);
  });
  stopped.catch(() => {});
  try {
    const work = (async () => {
      const response = await fetchFn(address, {
        signal: controller.signal,
        connectTimeout: limits.connect,
      });
      if (response.status < 200 || response.status > 299) {
        response.body?.cancel().catch(() => {});
        throw new Error(`status ${response.status}`);
      }
      return reader(response, controller.signal);
    })();
    work.catch(() => {});
    return await Promise.race([work, stopped]);
  } catch {
    if (signal?.aborted) throw abortError();
    throw new Error(REQUEST_FAILED);
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", forward);
    controller.signal.removeEventListener("abort", stop);
  }
}
