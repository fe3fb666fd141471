// A channel's programme guide, one day at a time: today from the short guide until the
// catch-up listing is in, every other day from that listing. Entries play live, replay or do
// nothing; a programme can be kept for later and the running one restarted or opened in the
// catalogue.
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import {
  Bookmark,
  BookmarkCheck,
  ChevronLeft,
  ChevronRight,
  Clapperboard,
  Clock,
  Film,
  History,
  RotateCcw,
  type LucideIcon,
} from "lucide-react";
import { isBackKey } from "../../foundation/navigation/keys";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../../household/state/store";
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import type { LiveStream, Programme } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import type { Locale } from "../../i18n/locale";
import { mainTexts } from "../../i18n/main";
import { cachedArchive, loadArchive } from "../../catalog/guide/archiveCache";
import { catchUpAvailableUntil, hasCatchUp } from "../../catalog/guide/catchUp";
import { isSelectKey } from "../list/selectKeys";
import { useLongPress } from "../list/useLongPress";
import { useNowSeconds } from "../list/useNowSeconds";
import type { ProgrammeMatch } from "../matching/matchProgramme";
import { keptReplayKey } from "../../catalog/records/keptReplays";
import { cachedDateFormat, formatTime } from "../../foundation/time/dateFormat";
import { dayOffset, dayStart } from "../../foundation/time/days";
import { shortTexts } from "../../foundation/time/shortTexts";
import { guideErrorText } from "./guideLog";

export interface InCatalogue {
  kind: ProgrammeMatch["kind"];
  label: string;
  match: ProgrammeMatch;
  onOpen: () => void;
}

export interface GuideActions {
  onLive: () => void;
  onRestart?: (programme: Programme) => void;
  onPlayRecording?: (programme: Programme) => void;
  onFavorite: () => void;
  inCatalogue?: InCatalogue;
  onLeave: () => void;
}

interface ProgrammeGuideProps {
  channelId: number;
  guide: GuideActions;
}

const GUIDE_FIRST_REFRESH_MS = 250;
const GUIDE_REFRESH_EVERY_MS = 60_000;
const SHORT_GUIDE_LIMIT = 10;
const FREE_DAYS = 7;

type Listing =
  | { state: "none" }
  | { state: "loading" }
  | { state: "failed" }
  | { state: "loaded"; channelId: number; list: Programme[] };

const NONE: Listing = { state: "none" };
const NO_PROGRAMMES: Programme[] = [];

/** Focuses the programme on now inside a guide, else its first entry after the day bar, else
 * the day bar. */
export function focusCurrentProgramme(root: Element | null): boolean {
  const guide = root?.querySelector("[data-epg-guide]") ?? null;
  if (!guide) return false;
  const entry =
    guide.querySelector<HTMLElement>('[data-epg-current="true"]') ??
    guide.querySelector<HTMLElement>("[data-epg-item]:not([data-epg-day])") ??
    guide.querySelector<HTMLElement>("[data-epg-item]");
  if (!entry) return false;
  entry.focus({ preventScroll: true });
  entry.scrollIntoView?.({ block: "nearest" });
  return true;
}

/** The listing's programmes that start on the day `day` from today (local midnights). */
function programmesOfDay(list: readonly Programme[], day: number, nowMs = Date.now()) {
  const from = dayStart(day, nowMs) / 1000;
  const to = dayStart(day + 1, nowMs) / 1000;
  return list.filter((p) => p.start_timestamp >= from && p.start_timestamp < to);
}

/** The days the bar may move between. */
function dayRange(list: readonly Programme[] | undefined, nowMs = Date.now()) {
  if (!list || list.length === 0) return { min: -FREE_DAYS, max: FREE_DAYS };
  return {
    min: Math.min(0, dayOffset(list[0].start_timestamp, nowMs)),
    max: Math.max(0, dayOffset(list[list.length - 1].start_timestamp, nowMs)),
  };
}

function dayTitle(day: number, locale: Locale, nowMs = Date.now()): string {
  const texts = mainTexts(locale);
  const date = cachedDateFormat(locale, "long-day", {
    weekday: "long",
    day: "numeric",
    month: "long",
  }).format(new Date(dayStart(day, nowMs)));
  const named =
    day === -1 ? texts.yesterday : day === 0 ? texts.today : day === 1 ? texts.tomorrow : "";
  if (named) return `${named} · ${date}`;
  return date.charAt(0).toLocaleUpperCase(locale) + date.slice(1);
}

/** On now: start included, stop excluded, as `currentProgramme` has it, so that at a
 * programme's stop only the next one is live. */
const isOnNow = (p: Programme, now: number) => p.start_timestamp <= now && now < p.stop_timestamp;

function step(from: HTMLElement, delta: number): void {
  const guide = from.closest("[data-epg-guide]");
  if (!guide) return;
  const items = Array.from(guide.querySelectorAll<HTMLElement>("[data-epg-item]"));
  const next = items[items.indexOf(from) + delta];
  if (!next) return;
  next.focus({ preventScroll: true });
  next.scrollIntoView?.({ block: "nearest" });
}

/** A button below the running programme: restart it, or open its catalogue match. */
function SubEntry({
  marker,
  icon: Icon,
  onClick,
  children,
}: {
  marker: "data-epg-restart" | "data-epg-match";
  icon: LucideIcon;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      tabIndex={-1}
      data-epg-item=""
      {...{ [marker]: "" }}
      onClick={onClick}
      className="ml-4 flex items-center gap-2 rounded px-3 py-1 text-left text-sm focus:bg-surface-3"
    >
      <Icon aria-hidden="true" className="h-4 w-4 shrink-0" />
      {children}
    </button>
  );
}

export function ProgrammeGuide({ channelId, guide }: ProgrammeGuideProps) {
  useNowSeconds(30_000);
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const subscription = appStore(activeXtreamSubscription);
  const subscriptionId = subscription?.id;
  const channel = appStore((s) => s.liveStreams.find((c) => c.stream_id === channelId));
  const shortGuide = appStore((s) => s.epgData[String(channelId)]?.events) ?? NO_PROGRAMMES;
  const kept = appStore((s) => s.replayKept);

  const [shown, setShown] = useState({ channelId, day: 0, listing: NONE });
  // A new channel starts again from today with no listing.
  const current = shown.channelId === channelId ? shown : { channelId, day: 0, listing: NONE };
  if (current !== shown) setShown(current);
  const { day, listing } = current;

  const load = useRef<{ channelId: number; controller: AbortController } | null>(null);
  useEffect(
    () => () => {
      load.current?.controller.abort();
      load.current = null;
    },
    [channelId],
  );

  const setListing = useCallback(
    (id: number, next: Listing) =>
      setShown((s) => (s.channelId === id ? { ...s, listing: next } : s)),
    [],
  );

  const startLoad = useCallback(
    (id: number) => {
      const cached = cachedArchive(id);
      if (cached) {
        setListing(id, { state: "loaded", channelId: id, list: cached });
        return;
      }
      const controller = new AbortController();
      load.current = { channelId: id, controller };
      setListing(id, { state: "loading" });
      loadArchive(id, { signal: controller.signal }).then(
        (list) => {
          if (controller.signal.aborted) return;
          load.current = null;
          setListing(id, { state: "loaded", channelId: id, list });
        },
        () => {
          if (controller.signal.aborted) return;
          load.current = null;
          setListing(id, { state: "failed" });
        },
      );
    },
    [setListing],
  );

  const loaded =
    listing.state === "loaded" && listing.channelId === channelId ? listing.list : undefined;
  const range = dayRange(loaded);

  const changeDay = (delta: number) => {
    const next = Math.max(range.min, Math.min(range.max, day + delta));
    if (next === day) return;
    setShown((s) => (s.channelId === channelId ? { ...s, day: next } : s));
    const idle = listing.state === "none" || listing.state === "failed";
    if (next !== 0 && idle && subscriptionId) startLoad(channelId);
  };

  // The short guide is asked again shortly after the guide opens, then every minute.
  useEffect(() => {
    if (!subscriptionId) return;
    const controller = new AbortController();
    let busy = false;
    let timer: ReturnType<typeof setTimeout>;
    const refresh = async () => {
      const subscription = activeXtreamSubscription(appStore.getState());
      if (!busy && subscription && subscription.id === subscriptionId) {
        busy = true;
        try {
          const data = await catalogClient(subscription).getEpg(
            channelId,
            SHORT_GUIDE_LIMIT,
            controller.signal,
          );
          if (!controller.signal.aborted) appStore.getState().setEpgData(channelId, data);
        } catch (error) {
          if (!controller.signal.aborted)
            console.warn("Failed to load EPG", guideErrorText(error, subscription));
        } finally {
          busy = false;
        }
      }
      if (!controller.signal.aborted) timer = setTimeout(refresh, GUIDE_REFRESH_EVERY_MS);
    };
    timer = setTimeout(refresh, GUIDE_FIRST_REFRESH_MS);
    return () => {
      controller.abort();
      clearTimeout(timer);
    };
  }, [channelId, subscriptionId]);

  const longPress = useLongPress();
  const now = Date.now() / 1000;
  const programmes = loaded ? programmesOfDay(loaded, day) : day === 0 ? shortGuide : NO_PROGRAMMES;

  const canKeep = !!channel && Number(channel.tv_archive) > 0 && !!subscriptionId;
  const keepKey = (p: Programme) =>
    keptReplayKey(subscriptionId ?? "", channelId, p.start_timestamp);
  const isKept = (p: Programme) => {
    const key = keepKey(p);
    return Object.hasOwn(kept, key) && !kept[key].removed;
  };
  const toggleKept = (p: Programme, target: LiveStream) => {
    const state = appStore.getState();
    if (isKept(p)) state.forgetKeptReplay(keepKey(p));
    else
      state.keepReplay(
        channelId,
        { title: p.title || "", start: p.start_timestamp, stop: p.stop_timestamp },
        catchUpAvailableUntil(target, p.start_timestamp),
      );
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target as HTMLElement;
    const keep = target.closest<HTMLElement>("[data-epg-keep]");
    const item = keep ? null : target.closest<HTMLElement>("[data-epg-item]");
    if (!keep && !item) return;
    const { key } = event;
    const select = isSelectKey(key);
    const consume = () => {
      event.preventDefault();
      event.stopPropagation();
    };
    // A keep button stands right after its programme's entry.
    const entryOfKeep = () => (keep?.previousElementSibling as HTMLElement | null) ?? null;

    if (keep) {
      if (key === "ArrowLeft" || isBackKey(event)) {
        consume();
        entryOfKeep()?.focus({ preventScroll: true });
        return;
      }
      if (key === "ArrowRight") return consume();
      if (select) {
        consume();
        if (!isKeyRepeat(event)) keep.click();
        return;
      }
    }
    if (item && key === "ArrowRight") {
      const button = item.nextElementSibling as HTMLElement | null;
      if (button?.hasAttribute("data-epg-keep")) {
        consume();
        button.focus({ preventScroll: true });
        return;
      }
    }
    if (item?.hasAttribute("data-epg-day") && (key === "ArrowLeft" || key === "ArrowRight")) {
      consume();
      changeDay(key === "ArrowLeft" ? -1 : 1);
      return;
    }
    if (key === "ArrowUp" || key === "ArrowDown") {
      consume();
      step(item ?? entryOfKeep() ?? target, key === "ArrowUp" ? -1 : 1);
      return;
    }
    if (key === "ArrowLeft" || isBackKey(event)) {
      consume();
      if (!isKeyRepeat(event)) guide.onLeave();
      return;
    }
    if (key === "ArrowRight") return consume();
    if (select && item) {
      consume();
      if (isKeyRepeat(event)) return;
      longPress.down(() => item.click(), guide.onFavorite);
    }
  };

  const onKeyUp = (event: KeyboardEvent<HTMLElement>) => {
    if (!isSelectKey(event.key)) return;
    if (longPress.up()) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const loading = listing.state === "loading";
  const { inCatalogue, onRestart } = guide;
  const CatalogueIcon = inCatalogue?.kind === "series" ? Clapperboard : Film;

  return (
    <section
      data-epg-guide=""
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      className="flex min-h-0 flex-col gap-1 overflow-y-auto"
    >
      <div className="flex items-center gap-1">
        <button
          type="button"
          tabIndex={-1}
          aria-label={texts.previousDay}
          onClick={() => changeDay(-1)}
          className="rounded p-2 text-ink-soft"
        >
          <ChevronLeft aria-hidden="true" className="h-5 w-5" />
        </button>
        {/* A control like the entries: the arrows bring the focus here, Left and Right act. */}
        <button
          type="button"
          tabIndex={-1}
          data-epg-item=""
          data-epg-day=""
          data-day-offset={day}
          className="flex-1 rounded px-3 py-2 text-center font-semibold focus:bg-surface-3"
        >
          {dayTitle(day, locale)}
        </button>
        <button
          type="button"
          tabIndex={-1}
          aria-label={texts.nextDay}
          onClick={() => changeDay(1)}
          className="rounded p-2 text-ink-soft"
        >
          <ChevronRight aria-hidden="true" className="h-5 w-5" />
        </button>
      </div>
      {programmes.length === 0 && (
        <p role="status" className="px-3 py-2 text-ink-soft">
          {loading ? texts.loadingGuide : baseTexts(locale).epg.noProgram}
        </p>
      )}
      {programmes.map((p) => {
        const onNow = isOnNow(p, now);
        const replayable =
          !!guide.onPlayRecording && p.has_archive === true && p.stop_timestamp < now;
        const replayIcon = replayable && !(onNow && day === 0);
        const action = onNow
          ? guide.onLive
          : replayable
            ? () => guide.onPlayRecording?.(p)
            : undefined;
        const keepable =
          canKeep &&
          (p.stop_timestamp > now ||
            (p.has_archive === true && hasCatchUp(channel, p.start_timestamp, now)));
        const pressed = keepable && isKept(p);
        const Icon = replayIcon ? History : Clock;
        return (
          <div key={`${p.start_timestamp}-${p.id}`} className="flex flex-col gap-1">
            <div className="flex items-stretch gap-1">
              <button
                type="button"
                tabIndex={-1}
                data-epg-item=""
                data-epg-current={onNow ? "true" : undefined}
                data-epg-replay={replayable ? "" : undefined}
                onClick={action}
                className={
                  "group flex-1 rounded px-3 py-2 text-left focus:bg-surface-3 " +
                  (onNow ? "bg-surface-2" : "")
                }
              >
                <span className="flex items-center gap-2 text-sm text-ink-soft">
                  <Icon
                    aria-label={replayIcon ? texts.replay : undefined}
                    aria-hidden={replayIcon ? undefined : "true"}
                    role={replayIcon ? "img" : undefined}
                    className="h-4 w-4"
                  />
                  {formatTime(p.start_timestamp, locale)} – {formatTime(p.stop_timestamp, locale)}
                </span>
                <span className={"block " + (onNow ? "font-bold" : "")}>
                  {p.title || "Programme inconnu"}
                </span>
                {p.description && (
                  <span className="line-clamp-2 block text-sm text-ink-soft group-focus:line-clamp-none">
                    {p.description}
                  </span>
                )}
              </button>
              {keepable && (
                <button
                  type="button"
                  tabIndex={-1}
                  data-epg-keep=""
                  aria-pressed={pressed}
                  aria-label={pressed ? texts.keptRemove : texts.keepForLater}
                  onClick={() => toggleKept(p, channel)}
                  className="rounded px-2 text-ink-soft focus:bg-surface-3"
                >
                  {pressed ? (
                    <BookmarkCheck aria-hidden="true" className="h-5 w-5" />
                  ) : (
                    <Bookmark aria-hidden="true" className="h-5 w-5" />
                  )}
                </button>
              )}
            </div>
            {onNow && day === 0 && onRestart && (
              <SubEntry marker="data-epg-restart" icon={RotateCcw} onClick={() => onRestart(p)}>
                {shortTexts(locale).restartLive}
              </SubEntry>
            )}
            {onNow && day === 0 && inCatalogue && (
              <SubEntry marker="data-epg-match" icon={CatalogueIcon} onClick={inCatalogue.onOpen}>
                {inCatalogue.label}
              </SubEntry>
            )}
          </div>
        );
      })}
    </section>
  );
}
