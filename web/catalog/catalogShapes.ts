// The few fields of catalogue records that the title, version and variant
// logic reads. Structural on purpose: the full records satisfy them, and the
// catalogue worker can run this code on plain parsed objects.

export interface CategoryShape {
  category_id: string | number;
  category_name?: string;
}

export interface MovieShape {
  stream_id: number;
  name?: string;
  category_id?: string;
  tmdb?: string;
  tmdb_id?: string;
  year?: string | number;
  release_date?: string;
  releasedate?: string;
}

export interface SeriesShape {
  series_id: number;
  name?: string;
  category_id?: string;
  tmdb?: string;
  releaseDate?: string;
  year?: string | number;
}

export interface ChannelShape {
  stream_id: number;
  name?: string;
  category_id?: string;
}

/** What the central state holds of the live source; the store state itself fits. */
export interface LiveSource<C extends ChannelShape = ChannelShape> {
  liveStreams: readonly C[];
  liveCategories: readonly CategoryShape[];
  groupQualities?: boolean;
}
