// The banner of the channel and what is on: shown for a few seconds after it is drawn, and it
// fetches a short guide of its own when the channel has none yet.
import { useEffect, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { appStore } from "../../household/state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { catalogClient } from "../../catalog/pipeline/clientOptions";
import { channelById } from "../../catalog/channelVariants";
import { displayTitle } from "../../catalog/displayTitles";
import { isTouch } from "../../foundation/display/deviceClasses";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { ChannelLogo } from "../list/ChannelLogo";
import { channelNum } from "../list/channelNumbers";
import { MatchCard } from "../matching/MatchCard";
import { openMatchDetail } from "../matching/MatchDetailOverlay";
import { matchTexts } from "../../library/details/matchTexts";
import type { CurrentMatch } from "../matching/useProgrammeMatch";
import { formatDay, formatTime } from "../../foundation/time/dateFormat";
import { shortTexts } from "../../foundation/time/shortTexts";
import type { PlayingReplay } from "../../foundation/state/playerRecord";
import { webLogo } from "./liveLogo";
import { BANNER_GUIDE_LIMIT, BANNER_MS, bannerGuide } from "./liveRules";

interface LiveBannerProps {
  channelId: number | undefined;
  replay: PlayingReplay | undefined;
  inCatalogue: CurrentMatch | undefined;
  /** The channel list, an error, the tracks panel or the menu bar is over it. */
  covered: boolean;
  /** Minutes a time-shifted programme runs behind. */
  late: number;
}

/** Asks the channel's short guide when none is held; dropped when the channel changes. */
function useBannerGuide(channelId: number | undefined, held: boolean): void {
  const source = appStore((s) => s.source);
  const subscription = appStore(activeXtreamSubscription);
  useEffect(() => {
    if (channelId === undefined || held || source !== "xtream" || !subscription) return;
    const controller = new AbortController();
    catalogClient(subscription)
      .getEpg(channelId, BANNER_GUIDE_LIMIT, controller.signal)
      .then((data) => {
        if (!controller.signal.aborted) appStore.getState().setEpgData(String(channelId), data);
      })
      // A failed guide leaves the banner without a programme.
      .catch(() => {});
    return () => controller.abort();
    // Only a new channel asks again; the guide arriving must not cancel its own request.
  }, [channelId, source, subscription?.id]);
}

const span = (from: number, to: number, locale: string) =>
  `${formatTime(from, locale)} – ${formatTime(to, locale)}`;

export function LiveBanner({ channelId, replay, inCatalogue, covered, late }: LiveBannerProps) {
  const s = appStore(
    useShallow((st) => ({
      locale: st.locale,
      events: channelId === undefined ? undefined : st.epgData[String(channelId)]?.events,
      channel: channelById(channelId, st.liveStreams),
    })),
  );
  useBannerGuide(channelId, s.events !== undefined);
  const [shown, setShown] = useState(true);
  useEffect(() => {
    const timer = setTimeout(() => setShown(false), BANNER_MS);
    return () => clearTimeout(timer);
  }, []);
  if (!shown || covered || !s.channel) return null;

  const t = mainTexts(s.locale);
  const now = Date.now() / 1000;
  const guide = bannerGuide(s.events, now);
  const replayed = replay
    ? (s.events ?? []).find((p) => p.start_timestamp === replay.start)
    : undefined;
  const title = replay ? replay.title : guide.current?.title;
  const description = replay ? replayed?.description : guide.current?.description;
  const label = replay
    ? replay.delayed
      ? fillText(t.delayed, { n: late }).toUpperCase()
      : `${t.replay.toUpperCase()} · ${formatDay(replay.start * 1000, s.locale)}`
    : t.live;
  const num = channelNum(s.channel);
  const match = !replay && guide.current ? inCatalogue : undefined;

  return (
    <div
      data-live-banner=""
      className="pointer-events-auto absolute bottom-8 left-8 right-8 z-10 flex gap-4 rounded-lg bg-surface-2/90 p-4 text-ink shadow-lg"
    >
      <ChannelLogo src={webLogo(s.channel.stream_icon)} className="h-14 w-20 shrink-0" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <div className="flex items-baseline gap-3">
          {num !== undefined && <span className="tabular-nums text-ink-soft">{num}</span>}
          <span data-banner-channel="" className="truncate text-lg font-semibold">
            {displayTitle(s.channel.name, "live")}
          </span>
        </div>
        <div className="flex items-baseline gap-2">
          <span data-banner-label="" className="rounded bg-brand px-2 text-xs font-bold text-deep">
            {label}
          </span>
          {title && (
            <span data-banner-title="" className="truncate font-semibold">
              {title}
            </span>
          )}
        </div>
        {replay ? (
          <span className="text-sm text-ink-soft">{span(replay.start, replay.stop, s.locale)}</span>
        ) : (
          guide.current && (
            <>
              <span className="text-sm text-ink-soft">
                {`${span(guide.current.start_timestamp, guide.current.stop_timestamp, s.locale)} · ${fillText(shortTexts(s.locale).left, { n: guide.left })}`}
              </span>
              <div className="h-1 w-full overflow-hidden rounded bg-ink/20">
                <div
                  data-banner-progress={guide.progress}
                  className="h-full bg-brand"
                  style={{ width: `${guide.progress * 100}%` }}
                />
              </div>
            </>
          )
        )}
        {!replay && guide.next && (
          <span data-banner-next="" className="truncate text-sm">
            {`${t.nextProgram} · ${formatTime(guide.next.start_timestamp, s.locale)} · ${guide.next.title}`}
          </span>
        )}
        {description && <p className="line-clamp-2 text-sm text-ink-soft">{description}</p>}
        {!replay && !guide.current && !guide.next && (
          <span data-banner-none="" className="text-sm text-ink-soft">
            {t.noProgram}
          </span>
        )}
      </div>
      {match && guide.current && (
        <MatchCard
          match={match.match}
          label={match.label}
          startedAgo={now - guide.current.start_timestamp}
          onOpen={() => openMatchDetail(match)}
          hint={isTouch() ? undefined : matchTexts(s.locale).hint}
        />
      )}
    </div>
  );
}
