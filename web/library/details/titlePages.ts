// The title pages an actor page opens. A film or series page opens the actor page, which opens
// film and series pages again; they reach it through this context, given by whoever opens the
// first page, so the modules import one another in no circle.
import { createContext, type ComponentType } from "react";
import type { Movie, Series } from "../../catalog/types";

interface TitlePageProps<T> {
  /** The catalogue entries the opener's row stands for. */
  entry?: readonly T[];
  /** Categories whose versions are not offered. */
  out?: ReadonlySet<string>;
  onClose: () => void;
}

export interface TitlePages {
  MovieDetail: ComponentType<{ movie: Movie } & TitlePageProps<Movie>>;
  SeriesDetail: ComponentType<{ series: Series } & TitlePageProps<Series>>;
}

export const TitlePagesContext = createContext<TitlePages | null>(null);
