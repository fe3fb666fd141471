// The loader hls.js uses for every playlist, key and segment request. Only the
// current request may reach hls.js: a cancelled or superseded one stays silent.
import type {
  HlsPerformanceTiming,
  HlsProgressivePerformanceTiming,
  Loader,
  LoaderCallbacks,
  LoaderConfiguration,
  LoaderContext,
  LoaderStats,
} from "hls.js";
import { dropBody, MEDIA_REQUEST_FAILED, mediaFetch, readWholeBody } from "./mediaFetch";

export type { LoaderStats };

const DEFAULT_LOAD_TIME = 20_000;
const MIN_LOAD_TIME = 1_000;
const MAX_LOAD_TIME = 45_000;

const progressive = (): HlsProgressivePerformanceTiming => ({ start: 0, first: 0, end: 0 });
const timing = (): HlsPerformanceTiming => ({ start: 0, end: 0 });

function newLoaderStats(): LoaderStats {
  return {
    aborted: false,
    loaded: 0,
    retry: 0,
    total: 0,
    chunkCount: 0,
    bwEstimate: 0,
    loading: progressive(),
    parsing: timing(),
    buffering: progressive(),
  };
}

const positive = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value) && value > 0;

/** The time a request may take: the policy's, else the configured one, within 1..45 s. */
export function loadTimeout(config: Partial<LoaderConfiguration> | null | undefined): number {
  const policy = config?.loadPolicy?.maxLoadTimeMs;
  const chosen = positive(policy)
    ? policy
    : positive(config?.timeout)
      ? config.timeout
      : DEFAULT_LOAD_TIME;
  return Math.min(MAX_LOAD_TIME, Math.max(MIN_LOAD_TIME, chosen));
}

const wholeAtLeast = (value: unknown, least: number): value is number =>
  Number.isSafeInteger(value) && (value as number) >= least;

/**
 * The Range header of a context, from whole numbers only; null when it asks for none
 * (hls.js marks a whole segment with a rangeEnd of 0).
 */
export function rangeHeader(
  context: Pick<LoaderContext, "rangeStart" | "rangeEnd">,
): string | null {
  const { rangeStart, rangeEnd } = context;
  if (rangeEnd === undefined || rangeEnd === null || rangeEnd === 0) return null;
  const start = rangeStart ?? 0;
  if (!wholeAtLeast(start, 0) || !wholeAtLeast(rangeEnd, start + 1)) {
    throw new RangeError("Invalid byte range");
  }
  return `bytes=${start}-${rangeEnd - 1}`;
}

const now = () => performance.now();

type Outcome =
  { ok: true; url: string; data: string | ArrayBuffer; code: number } | { ok: false; code: number };

export class MediaLoader implements Loader<LoaderContext> {
  context: LoaderContext | null = null;
  stats: LoaderStats = newLoaderStats();
  private controller: AbortController | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private headers: Headers | null = null;
  private callbacks: LoaderCallbacks<LoaderContext> | null = null;

  load(
    context: LoaderContext,
    config: LoaderConfiguration,
    callbacks: LoaderCallbacks<LoaderContext>,
  ): void {
    this.abort();
    const stats = newLoaderStats();
    stats.loading.start = now();
    const controller = new AbortController();
    this.context = context;
    this.callbacks = callbacks;
    this.headers = null;
    this.stats = stats;
    this.controller = controller;
    this.timer = setTimeout(() => {
      if (!this.isCurrent(controller)) return;
      const current = this.cancel();
      current?.onTimeout(stats, context, null);
    }, loadTimeout(config));
    void this.request(context, controller, stats).then((outcome) => {
      if (!outcome || !this.isCurrent(controller)) return;
      const current = this.settle();
      if (outcome.ok) {
        current.onSuccess(
          { url: outcome.url, data: outcome.data, code: outcome.code },
          stats,
          context,
          null,
        );
      } else {
        current.onError({ code: outcome.code, text: MEDIA_REQUEST_FAILED }, context, null, stats);
      }
    });
  }

  abort(): void {
    const context = this.context;
    const current = this.cancel();
    if (current && context) current.onAbort?.(this.stats, context, null);
  }

  destroy(): void {
    this.cancel();
    this.context = null;
    this.headers = null;
  }

  getResponseHeader(name: string): string | null {
    return this.headers?.get(name) ?? null;
  }

  getCacheAge(): number | null {
    const age = this.headers?.get("age")?.trim();
    if (!age) return null;
    const seconds = Number(age);
    return Number.isFinite(seconds) ? seconds : null;
  }

  private isCurrent(controller: AbortController): boolean {
    return this.controller === controller && this.callbacks !== null && !this.stats.aborted;
  }

  /** The request is done: its callbacks are taken for the one answer it gets. */
  private settle(): LoaderCallbacks<LoaderContext> {
    const current = this.callbacks!;
    this.callbacks = null;
    clearTimeout(this.timer);
    return current;
  }

  /** Stops the running request, if any, and hands back the callbacks it had. */
  private cancel(): LoaderCallbacks<LoaderContext> | null {
    clearTimeout(this.timer);
    const current = this.callbacks;
    this.callbacks = null;
    if (current) this.stats.aborted = true;
    this.controller?.abort();
    this.controller = null;
    return current;
  }

  /** Runs the request; undefined when it stopped being current. Never throws. */
  private async request(
    context: LoaderContext,
    controller: AbortController,
    stats: LoaderStats,
  ): Promise<Outcome | undefined> {
    try {
      const headers: Record<string, string> = { ...context.headers };
      const range = rangeHeader(context);
      if (range) headers.Range = range;
      const response = await mediaFetch(context.url, { headers, signal: controller.signal });
      if (!this.isCurrent(controller)) {
        dropBody(response);
        return undefined;
      }
      this.headers = response.headers;
      stats.loading.first = now();
      if (!response.ok) {
        dropBody(response);
        return { ok: false, code: response.status };
      }
      const bytes = await readWholeBody(response, controller.signal);
      if (!this.isCurrent(controller)) return undefined;
      stats.loading.end = now();
      stats.loaded = stats.total = bytes.byteLength;
      stats.chunkCount = 1;
      const data = context.responseType === "arraybuffer" ? bytes : new TextDecoder().decode(bytes);
      return { ok: true, url: response.url || context.url, data, code: response.status };
    } catch {
      return { ok: false, code: 0 };
    }
  }
}
