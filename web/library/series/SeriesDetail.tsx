// Stand-in: the series page until it is built: title, poster and plot over the screen that opened it.
import { displayTitle } from "../../catalog/displayTitles";
import type { Series } from "../../catalog/types";
import { DetailStandIn } from "../DetailStandIn";

export interface SeriesDetailProps {
  series: Series;
  /** The catalogue entries the caller's row stands for. */
  entry?: readonly Series[];
  /** Categories whose versions are not offered. */
  out?: ReadonlySet<string>;
  onClose: () => void;
}

export function SeriesDetail({ series, onClose }: SeriesDetailProps) {
  return (
    <DetailStandIn
      title={displayTitle(series.name, "series")}
      picture={series.cover}
      plot={series.plot}
      onClose={onClose}
    >
      <span hidden data-series-detail={series.series_id} />
    </DetailStandIn>
  );
}
