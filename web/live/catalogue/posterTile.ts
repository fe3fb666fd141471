// One poster of the film and series grids: what a tile shows, each field only when the
// provider's value for it is valid.
import type { PosterFields } from "../../foundation/navigation/grid/GridPoster";
import type { LastEpisode } from "../../catalog/historySeries";
import { episodeLabel } from "../../catalog/historySeries";
import { displayTitle } from "../../catalog/displayTitles";
import { formatRating, ratingOutOf10 } from "../../catalog/sortingRatings";
import type { Movie, Series, SeriesInfo } from "../../catalog/types";
import type {
  MovieVersion,
  MovieVersionGroups,
  SeriesVersionGroups,
} from "../../catalog/versionGroups";
import { seriesGroupSummary, versionsProgress } from "../../catalog/versionRows";
import { releaseYear } from "../../catalog/releaseYear";
import { formatDuration, parseDurationMinutes } from "../../foundation/time/durations";
import { shortTexts } from "../../foundation/time/shortTexts";
import type { ResumePosition } from "../../catalog/records/resumeTypes";
import { itemCategoryId } from "./catalogueKinds";
import { newsTexts } from "../../library/series/newsTexts";

export interface TileContext {
  locale: string;
  history: boolean;
  subscriptionId: string;
  out: ReadonlySet<string>;
  resume: Readonly<Record<string, ResumePosition>>;
  watched: Readonly<Record<string, unknown>>;
  /** The main text shown on a watched tile. */
  watchedText: string;
  movieGroups?: MovieVersionGroups<Movie> | null;
  seriesGroups?: SeriesVersionGroups<Series> | null;
  started?: ReadonlyMap<number, LastEpisode>;
  news?: ReadonlyMap<number, "episode" | "season">;
  seriesInfo?: (seriesId: number) => SeriesInfo | undefined;
  lastWatched?: (seriesId: number) => boolean;
}

export function progressRatio(entry: Pick<ResumePosition, "time" | "duration"> | undefined) {
  if (!entry) return undefined;
  const { time, duration } = entry;
  if (!(typeof duration === "number" && duration > 0) || !Number.isFinite(time)) return undefined;
  return Math.min(1, Math.max(0, time / duration));
}

const text = (value: unknown) => (typeof value === "string" && value.trim() ? value : undefined);

function common(item: Movie | Series, kind: "movie" | "series", image: unknown): PosterFields {
  const tile: PosterFields = {
    id: String(kind === "movie" ? (item as Movie).stream_id : (item as Series).series_id),
    name: displayTitle(item.name, kind),
  };
  const picture = text(image);
  if (picture) tile.image = picture;
  const rating = formatRating(ratingOutOf10(item));
  if (rating) tile.rating = rating;
  return tile;
}

const YEAR = /^\s*(\d{4})/;

function seriesTile(series: Series, context: TileContext): PosterFields {
  const tile = common(series, "series", series.cover);
  const year = YEAR.exec(typeof series.releaseDate === "string" ? series.releaseDate : "");
  if (year && Number(year[1]) > 1800) tile.year = year[1];
  const started = context.started ?? new Map();
  const news = context.news ?? new Map();
  const summary = context.seriesGroups
    ? seriesGroupSummary(series, context.seriesGroups, {
        started,
        news,
        watched: context.history ? context.lastWatched : undefined,
      })
    : {
        id: series.series_id,
        started: started.get(series.series_id),
        news: news.get(series.series_id),
        watched: context.history && (context.lastWatched?.(series.series_id) ?? false),
        count: 1,
        uhd: false,
      };
  if (summary.count > 1)
    tile.versions = shortTexts.text(context.locale, "versions", { n: summary.count });
  if (summary.uhd) tile.quality = "4K";
  const mark = summary.news as "episode" | "season" | undefined;
  if (mark) tile.news = newsTexts.text(context.locale, mark);
  const progress = summary.started
    ? progressRatio(summary.started.entry as ResumePosition)
    : undefined;
  if (summary.started && progress !== undefined) {
    tile.progress = progress;
    const label = episodeLabel(
      summary.started.id,
      summary.started.entry as ResumePosition,
      context.seriesInfo?.(summary.id),
    );
    if (label) tile.episode = label;
  } else if (context.history && summary.watched) tile.watched = context.watchedText;
  return tile;
}

function movieTile(film: Movie, context: TileContext): PosterFields {
  const version = context.movieGroups?.version.get(film);
  const versions: readonly MovieVersion[] = version ? version.group.versions : [];
  const counted = versions.filter(
    (v) => v.movie === film || !context.out.has(itemCategoryId(v.movie)),
  );
  const firstIcon =
    versions.length > 0 ? text((versions[0].movie as Movie).stream_icon) : undefined;
  const tile = common(film, "movie", text(film.stream_icon) ?? firstIcon);
  const year = releaseYear(film);
  if (year !== undefined) tile.year = String(year);
  const length = formatDuration(context.locale, parseDurationMinutes(film.duration));
  if (length) tile.length = length;
  if (counted.length > 1)
    tile.versions = shortTexts.text(context.locale, "versions", { n: counted.length });
  if (counted.some((v) => v.tags.quality === 4)) tile.quality = "4K";
  const own = versions.length > 0 ? versions : [{ movie: film } as unknown as MovieVersion];
  const { position, watched } = versionsProgress(
    own,
    context.subscriptionId,
    context.resume,
    context.watched,
  );
  const progress = progressRatio(position);
  if (progress !== undefined) tile.progress = progress;
  else if (context.history && watched) tile.watched = context.watchedText;
  return tile;
}

export function posterTile(item: Movie | Series, context: TileContext): PosterFields {
  return "series_id" in item
    ? seriesTile(item as Series, context)
    : movieTile(item as Movie, context);
}
