// Programme guide data: what is on, guides of the channels on screen, catch-up listings.
export * from "./catchUp";
export {
  GUIDE_REFRESH_MS,
  GUIDE_WORKERS,
  guideFetchedAt,
  prefetchGuides,
  useEpgForChannels,
} from "./prefetch";
export {
  ARCHIVE_CACHE_SIZE,
  ARCHIVE_CACHE_TTL_MS,
  archiveCacheKey,
  cachedArchive,
  loadArchive,
  withAbort,
  type ArchiveCacheEntry,
} from "./archiveCache";
