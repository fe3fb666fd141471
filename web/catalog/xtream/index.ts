// The Xtream Codes client and its free functions.
export { XtreamClient, type ListAction, type XtreamClientOptions } from "./client";
export { normalizeBaseUrl, hasScheme } from "./baseUrl";
export { validTimeZone, type StreamKind, type ApiParams } from "./addresses";
export { streamAddress } from "./streamAddress";
export { readWithProgress, decodeChunks, type ProgressCallback } from "./body";
export {
  normalizeStreams,
  normalizeCategories,
  parseSeriesCategories,
  parseSeriesList,
} from "./lists";
export { parseSeriesInfo } from "./seriesInfo";
export { parseVodInfo } from "./vodInfo";
export { trailerUrl } from "./trailer";
export { decodeGuideText, parseEpgListings } from "./guide";
export { shellTransport, type FetchFn, type FetchInit } from "./transport";
export * from "./errors";
