// The Xtream Codes client: one account's addresses and requests. It keeps no
// state beyond its three values; callers build one whenever they need it.
import type { AccountInfo, Category, EpgData, Programme, SeriesInfo, VodInfo } from "../types";
import { readAccountInfo } from "./account";
import {
  apiUrl,
  streamUrl,
  timeshiftUrl,
  type AccountAddress,
  type ApiParams,
  type StreamKind,
} from "./addresses";
import { normalizeBaseUrl } from "./baseUrl";
import { readWithProgress, type ProgressCallback } from "./body";
import { UNEXPECTED_ANSWER } from "./errors";
import { parseEpgListings } from "./guide";
import { normalizeCategories, parseSeriesCategories } from "./lists";
import { DEFAULT_LIMITS, runRequest, type BodyReader, type RequestLimits } from "./request";
import { parseSeriesInfo } from "./seriesInfo";
import { shellTransport, type FetchFn } from "./transport";
import { isObject } from "./values";
import { parseVodInfo } from "./vodInfo";

export type ListAction = "get_live_streams" | "get_vod_streams" | "get_series";

export interface XtreamClientOptions {
  /** The HTTP path; the native fetch bridge unless a test passes its own. */
  fetch?: FetchFn;
  /** Time limits in milliseconds (tests shorten them). */
  limits?: Partial<RequestLimits>;
}

const readJson: BodyReader<unknown> = (response) => response.json();

export class XtreamClient implements AccountAddress {
  readonly baseUrl: string;
  readonly username: string;
  readonly password: string;
  readonly #fetch: FetchFn;
  readonly #limits: RequestLimits;

  constructor(
    baseUrl: string,
    username: string,
    password: string,
    options: XtreamClientOptions = {},
  ) {
    this.baseUrl = normalizeBaseUrl(baseUrl);
    this.username = username;
    this.password = password;
    this.#fetch = options.fetch ?? shellTransport;
    this.#limits = { ...DEFAULT_LIMITS, ...options.limits };
  }

  /** The time limits its requests run under. */
  get limits(): RequestLimits {
    return this.#limits;
  }

  url(action?: string, params?: ApiParams): string {
    return apiUrl(this, action, params);
  }

  streamUrl(kind: StreamKind, id: number, extension: string): string {
    return streamUrl(this, kind, id, extension);
  }

  liveStreamUrl(id: number, extension = "ts"): string {
    return streamUrl(this, "live", id, extension);
  }

  movieStreamUrl(id: number, extension = "mp4"): string {
    return streamUrl(this, "movie", id, extension);
  }

  seriesStreamUrl(id: number, extension = "mp4"): string {
    return streamUrl(this, "series", id, extension);
  }

  timeshiftUrl(
    id: number,
    start: number,
    stop: number,
    timeZone?: string,
    extension = "ts",
  ): string {
    return timeshiftUrl(this, id, start, stop, timeZone, extension);
  }

  request<T>(
    action: string | undefined,
    params: ApiParams | undefined,
    signal: AbortSignal | undefined,
    long: boolean,
    reader: BodyReader<T>,
  ): Promise<T> {
    return runRequest(this.#fetch, this.url(action, params), this.#limits, long, reader, signal);
  }

  fetchJson(action?: string, params?: ApiParams, signal?: AbortSignal): Promise<unknown> {
    return this.request(action, params, signal, false, readJson);
  }

  async list(action: string, params?: ApiParams, signal?: AbortSignal): Promise<unknown[]> {
    const answer = await this.fetchJson(action, params, signal);
    if (!Array.isArray(answer)) throw new Error(UNEXPECTED_ANSWER);
    return answer;
  }

  /** One of the three big lists as raw byte chunks; the catalogue job parses them. */
  fetchBytes(
    action: ListAction,
    signal?: AbortSignal,
    onProgress?: ProgressCallback,
  ): Promise<Uint8Array[]> {
    return this.request(action, undefined, signal, true, (response, inner) =>
      readWithProgress(response, onProgress, inner),
    );
  }

  async getAccountInfo(signal?: AbortSignal): Promise<AccountInfo> {
    return readAccountInfo(await this.fetchJson(undefined, undefined, signal));
  }

  async getLiveCategories(signal?: AbortSignal): Promise<Category[]> {
    return normalizeCategories(await this.list("get_live_categories", undefined, signal));
  }

  async getMovieCategories(signal?: AbortSignal): Promise<Category[]> {
    return normalizeCategories(await this.list("get_vod_categories", undefined, signal));
  }

  async getSeriesCategories(signal?: AbortSignal): Promise<Category[]> {
    return parseSeriesCategories(await this.list("get_series_categories", undefined, signal));
  }

  async getSeriesInfo(seriesId: number | string, signal?: AbortSignal): Promise<SeriesInfo> {
    return parseSeriesInfo(
      await this.fetchJson("get_series_info", { series_id: seriesId }, signal),
    );
  }

  async getVodInfo(vodId: number | string, signal?: AbortSignal): Promise<VodInfo> {
    return parseVodInfo(await this.fetchJson("get_vod_info", { vod_id: vodId }, signal));
  }

  async getEpg(streamId: number | string, limit = 10, signal?: AbortSignal): Promise<EpgData> {
    const answer = await this.fetchJson("get_short_epg", { stream_id: streamId, limit }, signal);
    return {
      channel_id: String(streamId),
      events: parseEpgListings(isObject(answer) ? answer.epg_listings : undefined),
    };
  }

  async getArchive(streamId: number | string, signal?: AbortSignal): Promise<Programme[]> {
    const answer = await this.fetchJson("get_simple_data_table", { stream_id: streamId }, signal);
    return parseEpgListings(isObject(answer) ? answer.epg_listings : undefined);
  }
}
