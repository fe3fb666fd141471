// The cards of the home shelves: posters for films, series and episodes, tiles for channels
// and replays, and the "See all" card. Provider texts render as text only.
import { memo, useState } from "react";
import { Clapperboard, Tv } from "lucide-react";
import { formatRating, ratingOutOf10 } from "../../catalog/sortingRatings";
import { stripTitleTags } from "../../catalog/titleDisplay";
import type { Programme } from "../../catalog/types";
import { fillText } from "../../i18n/fill";
import { newsTexts } from "../series/newsTexts";
import { remainingSeconds } from "./homeActions";
import type {
  EpisodeCard,
  HomeCard,
  LiveCard,
  MovieCard,
  ReplayCard,
  SeriesCard,
} from "./homeTypes";
import { formatLeft, type HomeTexts } from "./homeTexts";

const CARD = "home-card relative flex shrink-0 flex-col text-left focus:outline-none";

/** A ratio as a width in percent, at least 3 %; nothing without a finite value. */
export function progressWidth(ratio: number | undefined): string | undefined {
  if (ratio === undefined || !Number.isFinite(ratio)) return undefined;
  return `${Math.min(100, Math.max(3, ratio * 100))}%`;
}

function Progress({ ratio }: { ratio?: number }) {
  const width = progressWidth(ratio);
  if (!width) return null;
  return (
    <span className="absolute inset-x-0 bottom-0 h-1 bg-black/40" data-home-progress="">
      <span className="block h-full bg-accent" style={{ width }} />
    </span>
  );
}

function Poster({ src }: { src?: string }) {
  const [failed, setFailed] = useState<string | null>(null);
  if (!src || failed === src)
    return <Clapperboard aria-hidden="true" className="m-auto h-10 w-10 text-ink-soft" />;
  return (
    <img
      src={src}
      alt=""
      loading="lazy"
      decoding="async"
      draggable={false}
      onError={() => setFailed(src)}
      className="h-full w-full object-cover"
    />
  );
}

function Logo({ src, large }: { src?: string; large: boolean }) {
  const [state, setState] = useState<{ src?: string; loaded: boolean; failed: boolean }>({
    loaded: false,
    failed: false,
  });
  const current = state.src === src ? state : { src, loaded: false, failed: false };
  const box = large ? "h-14 max-w-[70%]" : "h-9 max-w-[45%]";
  return (
    <span className={`relative flex ${box} items-center`}>
      {!current.loaded || current.failed ? (
        <Tv aria-hidden="true" className="h-8 w-8 text-ink-faint" data-logo-fallback="" />
      ) : null}
      {src && !current.failed ? (
        <img
          src={src}
          alt=""
          loading="lazy"
          decoding="async"
          draggable={false}
          onLoad={() => setState({ src, loaded: true, failed: false })}
          onError={() => setState({ src, loaded: false, failed: true })}
          className={
            current.loaded ? "max-h-full max-w-full object-contain" : "absolute h-0 w-0 opacity-0"
          }
        />
      ) : null}
    </span>
  );
}

const joined = (parts: readonly (string | undefined | false)[]) =>
  parts.filter((p): p is string => !!p).join(" · ");

export interface PosterLines {
  title: string;
  sub?: string;
  meta: string;
  picture?: string;
  rating?: string;
  badge?: string;
  watched: boolean;
  progress?: number;
}

function leftText(texts: HomeTexts, seconds: number) {
  return fillText(texts.left, { time: formatLeft(texts, seconds) });
}

/** What a poster card shows, as plain values. */
export function posterLines(
  card: MovieCard | SeriesCard | EpisodeCard,
  texts: HomeTexts,
  locale: string,
): PosterLines {
  if (card.kind === "movie") {
    const position = card.position;
    const rating = formatRating(ratingOutOf10(card.movie));
    return {
      title: stripTitleTags(card.movie.name, "movie") || card.movie.name,
      meta: joined([
        card.year !== undefined && String(card.year),
        position && leftText(texts, remainingSeconds(position)),
        card.versions.length > 1 && fillText(texts.versions, { n: card.versions.length }),
        card.watched && texts.watched,
      ]),
      picture: card.movie.stream_icon || card.versions.find((v) => v.stream_icon)?.stream_icon,
      rating: rating ? `★ ${rating}` : undefined,
      watched: card.watched,
      progress: position ? position.time / position.duration : undefined,
    };
  }
  const title = stripTitleTags(card.series.name, "series") || card.series.name;
  if (card.kind === "episode") {
    const position = card.position;
    return {
      title,
      sub: card.label,
      meta: joined([card.label, leftText(texts, remainingSeconds(position))]),
      picture: card.series.cover,
      watched: false,
      progress: position.time / position.duration,
    };
  }
  const news = card.news ? newsTexts(locale)[card.news] : undefined;
  const rating = formatRating(ratingOutOf10(card.series));
  return {
    title,
    meta: joined([
      card.year !== undefined && String(card.year),
      card.season !== undefined && fillText(texts.season, { n: card.season }),
      news,
      card.watched && texts.watched,
    ]),
    picture: card.series.cover,
    rating: rating ? `★ ${rating}` : undefined,
    badge: news,
    watched: card.watched,
  };
}

interface CardProps {
  /** The card's item id on the page: focus comes back to it after a page over it closes. */
  focusId: string;
  onPress: () => void;
  onFocus?: () => void;
}

export const PosterCard = memo(function PosterCard({
  card,
  texts,
  locale,
  focusId,
  onPress,
  onFocus,
}: CardProps & { card: MovieCard | SeriesCard | EpisodeCard; texts: HomeTexts; locale: string }) {
  const lines = posterLines(card, texts, locale);
  const [focused, setFocused] = useState(false);
  const line = focused ? lines.meta : (lines.sub ?? "");
  return (
    <button
      type="button"
      data-shelf-item=""
      data-home-card={card.kind}
      data-card-key={card.key}
      data-focus-id={focusId}
      aria-label={[lines.title, lines.sub, lines.meta].filter(Boolean).join(", ")}
      className={`${CARD} w-[9.25rem]`}
      onClick={onPress}
      onFocus={() => {
        setFocused(true);
        onFocus?.();
      }}
      onBlur={() => setFocused(false)}
    >
      <span className="relative flex aspect-[2/3] w-full overflow-hidden rounded-lg bg-panel">
        <Poster src={lines.picture} />
        {lines.badge ? (
          <span className="absolute left-1 top-1 rounded bg-accent px-1 text-xs text-black">
            {lines.badge}
          </span>
        ) : null}
        {lines.rating ? (
          <span className="absolute right-1 top-1 rounded bg-black/70 px-1 text-xs">
            {lines.rating}
          </span>
        ) : null}
        {lines.watched ? (
          <span className="absolute bottom-2 right-1 rounded bg-black/70 px-1 text-xs">
            {texts.watched}
          </span>
        ) : null}
        <Progress ratio={lines.progress} />
      </span>
      <span className="mt-1 line-clamp-2 text-sm font-medium">{lines.title}</span>
      <span className="line-clamp-1 min-h-[1.25rem] text-xs text-ink-soft">{line}</span>
    </button>
  );
});

export interface TileLines {
  title: string;
  detail: string;
  logo?: string;
  progress?: number;
  hasProgramme: boolean;
  spoken: string;
}

/** What a channel or replay tile shows; `now` in seconds. */
export function tileLines(
  card: LiveCard | ReplayCard,
  texts: HomeTexts,
  locale: string,
  programme: Programme | undefined,
  now: number,
): TileLines {
  if (card.kind === "replay") {
    const { entry } = card;
    const channel = stripTitleTags(entry.stream.name, "live") || entry.stream.name;
    const title = entry.title || channel;
    const detail = `${texts.replay} · ${leftText(texts, entry.duration - entry.time)}`;
    const date = new Intl.DateTimeFormat(locale, {
      weekday: "short",
      day: "numeric",
      month: "short",
    }).format(new Date(entry.start * 1000));
    return {
      title,
      detail,
      logo: entry.stream.stream_icon,
      progress: entry.duration > 0 ? entry.time / entry.duration : undefined,
      hasProgramme: true,
      spoken: [title, detail, date].join(", "),
    };
  }
  const channel = stripTitleTags(card.stream.name, "live") || card.stream.name;
  if (!programme)
    return {
      title: channel,
      detail: "",
      logo: card.stream.stream_icon,
      hasProgramme: false,
      spoken: channel,
    };
  const span = programme.stop_timestamp - programme.start_timestamp;
  const detail = `${channel} · ${leftText(texts, programme.stop_timestamp - now)}`;
  return {
    title: programme.title,
    detail,
    logo: card.stream.stream_icon,
    progress: span > 0 ? (now - programme.start_timestamp) / span : undefined,
    hasProgramme: true,
    spoken: [programme.title, detail].join(", "),
  };
}

export const ChannelTile = memo(function ChannelTile({
  card,
  lines,
  focusId,
  onPress,
  onFocus,
}: CardProps & { card: LiveCard | ReplayCard; lines: TileLines }) {
  return (
    <button
      type="button"
      data-shelf-item=""
      data-home-card={card.kind}
      data-card-key={card.key}
      data-focus-id={focusId}
      aria-label={lines.spoken}
      className={`${CARD} h-[7.6rem] w-[13.5rem] justify-between overflow-hidden rounded-lg bg-panel p-3`}
      onClick={onPress}
      onFocus={onFocus}
    >
      <Logo src={lines.logo} large={!lines.hasProgramme} />
      <span className="flex flex-col">
        <span className="line-clamp-1 text-sm font-medium">{lines.title}</span>
        {lines.detail ? (
          <span className="line-clamp-1 text-xs text-ink-soft">{lines.detail}</span>
        ) : null}
      </span>
      <Progress ratio={lines.progress} />
    </button>
  );
});

export function SeeAllCard({
  tiles,
  label,
  focusId,
  onPress,
}: {
  tiles: boolean;
  label: string;
  focusId: string;
  onPress: () => void;
}) {
  const size = tiles ? "h-[7.6rem] w-[7.6rem]" : "w-[9.25rem] aspect-[2/3]";
  return (
    <button
      type="button"
      data-shelf-item=""
      data-home-see-all=""
      data-focus-id={focusId}
      className={`${CARD} ${size} items-center justify-center rounded-lg bg-panel text-sm font-medium`}
      onClick={onPress}
    >
      {label}
    </button>
  );
}

export type { HomeCard };
