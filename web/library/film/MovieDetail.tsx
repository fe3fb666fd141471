// Stand-in: the film page until it is built: title, poster and plot over the screen that opened it.
import { displayTitle } from "../../catalog/displayTitles";
import type { Movie } from "../../catalog/types";
import { DetailStandIn } from "../DetailStandIn";

export interface MovieDetailProps {
  movie: Movie;
  versions: readonly Movie[];
  /** Categories whose versions are left out. */
  excludedCategories?: ReadonlySet<string>;
  onClose: () => void;
}

export function MovieDetail({ movie, onClose }: MovieDetailProps) {
  return (
    <DetailStandIn
      title={displayTitle(movie.name, "movie")}
      picture={movie.stream_icon}
      plot={movie.plot}
      onClose={onClose}
    >
      <span hidden data-movie-detail={movie.stream_id} />
    </DetailStandIn>
  );
}
