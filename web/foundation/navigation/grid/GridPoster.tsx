// One poster of the grid: a button with the picture, its marks and the caption.
import { memo, useRef, useState } from "react";
import { Check } from "lucide-react";

export interface PosterFields {
  id: string;
  name: string;
  image?: string;
  rating?: string;
  year?: string;
  /** 0..1 when known. */
  progress?: number;
  episode?: string;
  watched?: string;
  news?: string;
  length?: string;
  versions?: string;
  quality?: string;
}

const POSTER_FIELDS = [
  "id",
  "name",
  "image",
  "rating",
  "year",
  "progress",
  "episode",
  "watched",
  "news",
  "length",
  "versions",
  "quality",
] as const satisfies readonly (keyof PosterFields)[];

interface GridPosterProps {
  index: number;
  current: boolean;
  poster: PosterFields;
  /** False while a new list's first frame is drawn: a tile keeps its picture, none starts. */
  pictures: boolean;
  onSelectIndex(index: number): void;
  onFocusIndex(index: number): void;
}

const joined = (parts: (string | undefined)[], separator: string) =>
  parts.filter((part): part is string => !!part).join(separator);

function PosterArt(props: { poster: PosterFields; current: boolean; pictures: boolean }) {
  const { poster, current, pictures } = props;
  const [failed, setFailed] = useState<string | null>(null);
  const shown = useRef<string | undefined>(undefined);
  const { image, name, progress, news, quality, rating, watched } = poster;
  const known = typeof progress === "number" && Number.isFinite(progress);
  const picture = image && failed !== image;
  const waiting = picture && !pictures && shown.current !== image;
  shown.current = picture && !waiting ? image : undefined;
  return (
    <div
      className={
        current
          ? "tv-poster-art g-card g-current relative aspect-[2/3] w-full overflow-hidden"
          : "tv-poster-art g-card relative aspect-[2/3] w-full overflow-hidden"
      }
    >
      {waiting ? null : picture ? (
        // One element per picture: a tile showing another item never shows the last one's.
        <img
          key={image}
          src={image}
          alt=""
          loading="lazy"
          decoding="async"
          className="h-full w-full object-cover"
          onError={() => setFailed(image)}
        />
      ) : (
        <span className="tv-poster-name">{name}</span>
      )}
      {known ? <span className="tv-poster-shade" aria-hidden="true" /> : null}
      {news ? <span data-mark="news">{news}</span> : null}
      {quality ? <span data-mark="quality">{quality}</span> : null}
      {rating ? <span data-mark="rating">{`★ ${rating}`}</span> : null}
      {watched ? (
        <span data-mark="watched">
          <Check aria-hidden="true" className="inline h-[1em] w-[1em]" />
          {watched}
        </span>
      ) : null}
      {known ? (
        <span className="tv-poster-progress" aria-hidden="true">
          <span style={{ width: `${Math.min(100, Math.max(3, progress * 100))}%` }} />
        </span>
      ) : null}
    </div>
  );
}

function GridPosterView(props: GridPosterProps) {
  const { index, current, poster, pictures, onSelectIndex, onFocusIndex } = props;
  const { name, episode, watched, news, year, length, versions } = poster;
  return (
    <button
      type="button"
      data-catalog-index={index}
      data-focus-id={poster.id}
      data-current={current ? "" : undefined}
      tabIndex={current ? 0 : -1}
      aria-label={joined([name, news, episode, watched], ", ")}
      className="tv-poster flex h-full w-full flex-col text-left"
      onClick={() => onSelectIndex(index)}
      onFocus={() => onFocusIndex(index)}
    >
      <PosterArt poster={poster} current={current} pictures={pictures} />
      <span className="tv-poster-title truncate">{name}</span>
      {episode ? <span className="tv-poster-episode truncate">{episode}</span> : null}
      <span className="tv-poster-meta truncate">
        {joined([year, length, versions, episode, news, watched], " · ")}
      </span>
    </button>
  );
}

function samePoster(a: GridPosterProps, b: GridPosterProps): boolean {
  return (
    a.index === b.index &&
    a.current === b.current &&
    a.pictures === b.pictures &&
    a.onSelectIndex === b.onSelectIndex &&
    a.onFocusIndex === b.onFocusIndex &&
    POSTER_FIELDS.every((field) => Object.is(a.poster[field], b.poster[field]))
  );
}

export const GridPoster = memo(GridPosterView, samePoster);
