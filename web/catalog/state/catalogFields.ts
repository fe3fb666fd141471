// The loaded catalogue's fields, apart from the slice so the derived lists can name them.
import type { Category, EpgData, LiveStream, Movie, Series } from "../types";
import type { SeriesNews } from "../../foundation/state/types";

export interface CatalogFields {
  liveCategories: Category[];
  selectedCategoryId: string | null;
  liveStreams: LiveStream[];
  filteredStreams: LiveStream[];
  movieCategories: Category[];
  selectedMovieCategoryId: string | null;
  movies: Movie[];
  filteredMovies: Movie[];
  seriesCategories: Category[];
  selectedSeriesCategoryId: string | null;
  series: Series[];
  filteredSeries: Series[];
  epgData: Readonly<Record<string, EpgData>>;
  seriesNews: SeriesNews;
}
