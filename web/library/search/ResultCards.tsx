// The cards of the search shelves: posters for films and series, wide tiles for channels and
// replays. Provider texts are rendered as text only.
import { useState } from "react";
import { Clapperboard, History, Tv } from "lucide-react";
import { stripTitleTags, type TitleKind } from "../../catalog/titleDisplay";
import { formatRating } from "../../catalog/sortingRatings";
import { ratingOutOf10 } from "../../catalog/sortingRatings";
import { movieYear, seriesYear } from "../../catalog/versionIds";
import type { Movie, Programme, Series } from "../../catalog/types";
import type { ReplayHistoryRow } from "../../catalog/records/replayResume";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import type { Locale } from "../../i18n/locale";
import { remainingText, searchTexts } from "./searchTexts";

const TITLE_CACHE_MAX = 2_000;
const titleCache = new Map<string, string>();

/** The display title of a name, cached by kind and name. */
function cachedTitleKey(kind: TitleKind, name: unknown): string {
  const key = `${kind}\u0000${typeof name === "string" ? name : ""}`;
  let title = titleCache.get(key);
  if (title === undefined) {
    if (titleCache.size >= TITLE_CACHE_MAX) titleCache.clear();
    title = stripTitleTags(name, kind) || (typeof name === "string" ? name : "");
    titleCache.set(key, title);
  }
  return title;
}

function Progress({ value }: { value?: number }) {
  if (value === undefined) return null;
  return (
    <span className="search-progress absolute inset-x-0 bottom-0 h-1 bg-black/40">
      <span
        className="block h-full bg-accent"
        style={{ width: `${Math.max(3, Math.round(value * 100))}%` }}
      />
    </span>
  );
}

function Picture({ src, wide }: { src?: string; wide?: boolean }) {
  const [failed, setFailed] = useState(false);
  if (!src || failed) {
    const Icon = wide ? Tv : Clapperboard;
    return <Icon aria-hidden="true" className="m-auto h-10 w-10 text-ink-soft" />;
  }
  return (
    <img
      src={src}
      alt=""
      loading="lazy"
      draggable={false}
      onError={() => setFailed(true)}
      className={wide ? "m-auto max-h-16 max-w-[80%] object-contain" : "h-full w-full object-cover"}
    />
  );
}

const CARD = "search-card relative flex shrink-0 flex-col text-left focus:outline-none";

interface PosterProps {
  kind: "movie" | "series";
  item: Movie | Series;
  versions?: readonly Movie[];
  progress?: number;
  badge?: string;
  locale: Locale;
  onPress: () => void;
}

export function ResultPoster({
  kind,
  item,
  versions,
  progress,
  badge,
  locale,
  onPress,
}: PosterProps) {
  const title = cachedTitleKey(kind, item.name);
  const picture =
    kind === "movie"
      ? (item as Movie).stream_icon || versions?.find((v) => v.stream_icon)?.stream_icon
      : (item as Series).cover;
  const rating = formatRating(ratingOutOf10(item));
  const year = kind === "movie" ? movieYear(item as Movie) : seriesYear(item as Series);
  const count = versions?.length ?? 1;
  const meta = [
    year === undefined ? "" : String(year),
    count > 1 ? searchTexts.text(locale, "versions", { n: String(count) }) : "",
  ]
    .filter(Boolean)
    .join(" · ");
  return (
    <button
      type="button"
      data-shelf-item=""
      data-result={kind}
      data-focus-id={`${kind}:${kind === "movie" ? (item as Movie).stream_id : (item as Series).series_id}`}
      className={`${CARD} w-[9.25rem]`}
      onClick={onPress}
    >
      <span className="relative flex h-[13.875rem] w-[9.25rem] overflow-hidden rounded-lg bg-panel">
        <Picture src={picture} />
        {badge ? (
          <span className="absolute left-1 top-1 rounded bg-black/70 px-1 text-xs">{badge}</span>
        ) : null}
        {rating ? (
          <span className="absolute right-1 top-1 rounded bg-black/70 px-1 text-xs">
            ★ {rating}
          </span>
        ) : null}
        <Progress value={progress} />
      </span>
      <span className="mt-1 line-clamp-2 text-sm">{title}</span>
      {meta ? <span className="search-meta text-xs text-ink-soft">{meta}</span> : null}
    </button>
  );
}

interface LiveResultProps {
  name: string;
  category: string;
  logo?: string;
  programme?: Programme;
  now: number;
  locale: Locale;
  onPress: () => void;
}

export function LiveResult({
  name,
  category,
  logo,
  programme,
  now,
  locale,
  onPress,
}: LiveResultProps) {
  let line = name;
  let progress: number | undefined;
  if (programme) {
    const left = remainingText(programme.stop_timestamp - now);
    line = `${name} · ${searchTexts.text(locale, "left", { time: left })}`;
    const length = programme.stop_timestamp - programme.start_timestamp;
    progress = length > 0 ? (now - programme.start_timestamp) / length : undefined;
  }
  return (
    <button
      type="button"
      data-shelf-item=""
      data-result="live"
      className={`${CARD} w-[12rem]`}
      onClick={onPress}
    >
      <span className="relative flex h-[6.75rem] w-[12rem] overflow-hidden rounded-lg bg-panel">
        <Picture src={logo} wide />
        {category ? (
          <span className="absolute left-1 top-1 max-w-[90%] truncate rounded bg-black/70 px-1 text-xs">
            {category}
          </span>
        ) : null}
        <Progress value={progress} />
      </span>
      <span className="mt-1 truncate text-sm">{programme?.title || name}</span>
      <span className="truncate text-xs text-ink-soft">{line}</span>
    </button>
  );
}

function replayWhen(start: number, locale: Locale): string {
  const date = new Date(start * 1000);
  const today = new Date();
  const day = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const days = Math.round((day(today) - day(date)) / 86_400_000);
  const texts = mainTexts(locale);
  const dayText =
    days === 0
      ? texts.today
      : days === 1
        ? texts.yesterday
        : date.toLocaleDateString(locale, { weekday: "short", day: "numeric", month: "short" });
  const time = date.toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit" });
  return `${dayText}, ${time}`;
}

interface ReplayResultProps {
  row: ReplayHistoryRow;
  poster?: boolean;
  locale: Locale;
  onPress: () => void;
}

export function ReplayResult({ row, poster, locale, onPress }: ReplayResultProps) {
  const texts = mainTexts(locale);
  const channel = cachedTitleKey("live", row.stream.name);
  const status = !row.available ? texts.replayGone : row.finished ? texts.watched : "";
  const progress = status ? undefined : row.duration > 0 ? row.time / row.duration : undefined;
  const title = row.title || String(row.stream.name ?? "");
  const size = poster ? "h-[13.875rem] w-[9.25rem]" : "h-[6.75rem] w-[12rem]";
  return (
    <button
      type="button"
      data-shelf-item=""
      data-result="replay"
      aria-disabled={!row.available}
      className={`${CARD} ${poster ? "w-[9.25rem]" : "w-[12rem]"} ${row.available ? "" : "opacity-50"}`}
      onClick={onPress}
    >
      <span className={`relative flex ${size} flex-col overflow-hidden rounded-lg bg-panel p-2`}>
        <Picture src={row.stream.stream_icon} wide />
        {poster ? (
          <>
            <span className="text-xs text-ink-soft">
              <History aria-hidden="true" className="inline h-3 w-3" />{" "}
              {baseTexts(locale).nav.replay}
            </span>
            <span className="line-clamp-3 text-sm">{title}</span>
          </>
        ) : null}
        {status ? (
          <span className="absolute right-1 top-1 rounded bg-black/70 px-1 text-xs">{status}</span>
        ) : null}
        <Progress value={progress} />
      </span>
      <span className="mt-1 truncate text-sm">{channel}</span>
      {poster ? null : <span className="truncate text-sm">{title}</span>}
      <span className="truncate text-xs text-ink-soft">{replayWhen(row.start, locale)}</span>
    </button>
  );
}
