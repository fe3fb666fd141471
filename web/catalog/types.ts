// Records of the IPTV sources and their catalogues. Item records keep the
// Xtream Codes field names; the readers in ./xtream fix the fields the rest of
// the program reads, everything else stays as the provider sent it.

/** One Xtream Codes account of the household. */
export interface Subscription {
  id: string;
  name: string;
  baseUrl: string;
  username: string;
  password: string;
  /** Milliseconds since the epoch. */
  createdAt: number;
  updatedAt?: number;
  /** The household's limit of simultaneous streams for this account. */
  simultaneous?: { count: number; at: number };
}

/** Result of the account check; all but `timezone` copied from `user_info`. */
export interface AccountInfo {
  status: string;
  /** Expiry in seconds since the epoch, as the server gives it. */
  exp_date: unknown;
  is_trial: unknown;
  active_cons: unknown;
  max_connections: unknown;
  /** Normally a list of format names. */
  allowed_output_formats: unknown;
  /** An IANA zone name the platform accepts; absent otherwise. */
  timezone?: string;
}

export interface Category {
  category_id: string;
  category_name: string;
  parent_id?: number | string;
  [field: string]: unknown;
}

export interface LiveStream {
  /** A number; digit text from the provider is read as the number. */
  stream_id: number;
  name: string;
  num?: number | string;
  stream_type?: string;
  stream_icon?: string;
  epg_channel_id?: string | null;
  category_id?: string;
  category_ids?: unknown;
  tv_archive?: number | string;
  tv_archive_duration?: number | string;
  added?: number | string;
  /** Set for imported list entries: the channel's own address. */
  direct_source?: string;
  [field: string]: unknown;
}

export interface Movie {
  stream_id: number;
  name: string;
  num?: number | string;
  stream_type?: string;
  stream_icon?: string;
  category_id?: string;
  category_ids?: unknown;
  container_extension?: string;
  direct_source?: string;
  year?: string | number;
  rating?: string | number;
  rating_5based?: string | number;
  /** Minutes. */
  duration?: string | number;
  added?: string | number;
  cast?: string;
  plot?: string;
  synopsis?: string;
  genre?: string;
  tmdb?: string;
  tmdb_id?: string;
  release_date?: string;
  releasedate?: string;
  [field: string]: unknown;
}

/** A series as the series list reader builds it (a new record per entry). */
export interface Series {
  /** 1-based position in the provider's answer. */
  num: number;
  series_id: number;
  name: string;
  cover?: string;
  plot?: string;
  cast?: string;
  director?: string;
  genre?: string;
  releaseDate?: string;
  tmdb?: string;
  year?: string;
  last_modified?: string;
  rating?: string;
  category_id?: string;
  /** Never set by the reader; other sources of series records may carry them. */
  rating_5based?: string | number;
  backdrop_path?: string | string[];
}

/** Film (or series) details; every field optional text. */
export interface VodInfo {
  plot?: string;
  cast?: string;
  director?: string;
  genre?: string;
  releaseDate?: string;
  duration?: string;
  rating?: string;
  backdrop?: string;
  poster?: string;
  /** A YouTube watch-page address. */
  trailer?: string;
  /** Decimal digits. */
  tmdb?: string;
}

export interface Episode {
  id: number;
  season: number;
  number: number;
  title: string;
  extension: string;
  plot?: string;
  duration?: string;
  /** An http or https address. */
  image?: string;
  /** Seconds since the epoch. */
  added?: number;
}

export interface Season {
  number: number;
  name?: string;
  /** Sorted by number, then id. */
  episodes: Episode[];
}

export interface SeriesInfo {
  /** Sorted by number. */
  seasons: Season[];
  plot?: string;
  metadata: VodInfo;
}

/** One guide entry of a channel; times in seconds since the epoch. */
export interface Programme {
  id: string;
  title: string;
  description: string;
  start_timestamp: number;
  stop_timestamp: number;
  has_archive?: boolean;
}

export interface EpgData {
  /** The asked stream identifier as text. */
  channel_id: string;
  events: Programme[];
}

/** What a streamed download reports. */
export interface TransferProgress {
  phase: "connecting" | "downloading" | "reading" | "processing";
  received: number;
  /** Present only while known and not exceeded. */
  total?: number;
}
