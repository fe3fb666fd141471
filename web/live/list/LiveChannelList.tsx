// The live and replay views' channel list: a virtual list for the remote with what is on,
// typed channel numbers, favourites on a long OK, the preview and the information area.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { Check, ArrowUpDown } from "lucide-react";
import { Modal } from "../../foundation/components/Modal";
import { Button } from "../../foundation/components/Button";
import { useIsPhone, useIsTouch } from "../../foundation/display/deviceClasses";
import { useGridNavigation } from "../../foundation/navigation/grid/useGridNavigation";
import { guideRequestStore } from "../../foundation/navigation/guideRequestStore";
import { isBackKey, isIgnoredKey } from "../../foundation/navigation/keys";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { pushBackHandler } from "../../foundation/navigation/backHandlers";
import { getFocusMemory } from "../../foundation/navigation/focusMemory";
import { previewChannelId } from "../../player/livePreview";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import { preferredVariant } from "../../catalog/channelChoice";
import {
  channelRowCategory,
  channelRowIndex,
  channelRowName,
  isChannelRows,
  rowContainsChannel,
  variantCount,
} from "../../catalog/channelRows";
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream, Programme } from "../../catalog/types";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { startCatchUp } from "../../player/catchUp";
import {
  LIVE_PREVIEW_SLOT,
  reorderZappingList,
  startLiveChannel,
} from "../../player/startLiveChannel";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { useEpgForChannels } from "../../catalog/guide/prefetch";
import { NowNextPanel } from "../panel/NowNextPanel";
import { ProgrammeGuide, focusCurrentProgramme } from "../panel/ProgrammeGuide";
import { MatchDetailOverlay, openMatchDetail } from "../matching/MatchDetailOverlay";
import { useProgrammeMatch } from "../matching/useProgrammeMatch";
import { ReplayDialog } from "../replays/ReplayDialog";
import { ChannelLogo } from "./ChannelLogo";
import { ChannelNumberOverlay } from "./ChannelNumberOverlay";
import { ChannelRow } from "./ChannelRow";
import { channelNumberRow, rowWithNumber } from "./channelNumbers";
import {
  favouriteToToggle,
  isFavouriteRow,
  moveFavourite,
  toggleFavouriteChannel,
} from "./favourites";
import { COMMIT_KEYS, isSelectKey } from "./selectKeys";
import { useChannelDigits } from "./useChannelDigits";
import { useLongPress } from "./useLongPress";
import { useNowSeconds } from "./useNowSeconds";
import { useSettledValue } from "./useSettledValue";

interface LiveChannelListProps {
  streams: readonly LiveStream[];
  memoryKey: string;
  emptyLabel: string;
  replay?: boolean;
  ordering?: boolean;
}

const streamIdOf = (channel: LiveStream) => String(channel.stream_id);

export const NUMBER_MESSAGE_MS = 2500;
const PREVIEW_FOLLOW_MS = 80;
const GUIDE_REQUEST_DELAY_MS = 150;
const GUIDE_REQUEST_STALE_MS = 3000;
const GUIDE_OPEN_DELAY_MS = 60;
const GUIDE_FOCUS_DELAY_MS = 40;
const NOW_REFRESH_MS = 60_000;
/** The idle preview's logo waits for the focus to rest: each one is an image to load. */
export const PREVIEW_LOGO_REST_MS = 250;

interface FavouriteMove {
  id: number;
  before: number[];
}

/** Timers that die with the list. */
function useListTimers() {
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const all = timers.current;
    return () => {
      for (const t of all) clearTimeout(t);
      all.clear();
    };
  }, []);
  return useCallback((run: () => void, ms: number) => {
    const t = setTimeout(() => {
      timers.current.delete(t);
      run();
    }, ms);
    timers.current.add(t);
    return t;
  }, []);
}

export function LiveChannelList({
  streams,
  memoryKey,
  emptyLabel,
  replay = false,
  ordering = false,
}: LiveChannelListProps) {
  const phone = useIsPhone();
  const touch = useIsTouch();
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const favorites = appStore((s) => s.favorites);
  const epgData = appStore((s) => s.epgData);
  const liveStreams = appStore((s) => s.liveStreams);
  const liveCategories = appStore((s) => s.liveCategories);
  const groupQualities = appStore((s) => s.groupQualities);
  const previewId = appStore((s) =>
    s.player.mode === "integrated" && s.player.minimized === true ? s.player.channelId : undefined,
  );
  const playingId = appStore((s) => (s.player.url ? s.player.channelId : undefined));
  const playingTitle = appStore((s) => s.player.title);
  const now = useNowSeconds(NOW_REFRESH_MS);
  const later = useListTimers();

  const [guideOpen, setGuideOpen] = useState(false);
  const [touchedKey, setTouchedKey] = useState<string | null>(null);
  const [replayChannel, setReplayChannel] = useState<LiveStream | null>(null);
  const [favouriteChannel, setFavouriteChannel] = useState<LiveStream | null>(null);
  const [move, setMove] = useState<FavouriteMove | null>(null);
  const [arranging, setArranging] = useState(false);
  const [message, setMessage] = useState("");
  const messageTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const paneRef = useRef<HTMLDivElement>(null);

  const live = useMemo(
    () => ({ liveStreams, liveCategories, groupQualities }),
    [liveStreams, liveCategories, groupQualities],
  );
  const favouriteSet = useMemo(() => new Set(favorites), [favorites]);
  const rowList = isChannelRows(streams);
  const categoryNames = useMemo(() => categoryDisplayNames(liveCategories), [liveCategories]);

  const showMessage = useCallback(
    (text: string) => {
      setMessage(text);
      if (messageTimer.current) clearTimeout(messageTimer.current);
      messageTimer.current = later(() => setMessage(""), NUMBER_MESSAGE_MS);
    },
    [later],
  );

  const latest = useRef({ streams, replay, live });
  latest.current = { streams, replay, live };

  const playLive = useCallback((row: LiveStream) => {
    const { streams: rows, live: source } = latest.current;
    const running = previewChannelId();
    if (running !== undefined && rowContainsChannel(rows, row, running, source)) {
      appStore.getState().setPlayer({ minimized: false });
      return;
    }
    const channel = preferredVariant(row, rows, source);
    startLiveChannel(channel, { list: rows, preview: running !== undefined });
  }, []);

  const choose = useCallback(
    (row: LiveStream) => {
      if (latest.current.replay) setReplayChannel(row);
      else playLive(row);
    },
    [playLive],
  );

  const openGuide = useCallback(() => {
    if (phone) return;
    setGuideOpen(true);
    later(() => focusCurrentProgramme(paneRef.current), GUIDE_FOCUS_DELAY_MS);
  }, [later, phone]);

  const nav = useGridNavigation(streams, streamIdOf, memoryKey, false, choose, openGuide);
  const { virtual, index } = nav;
  const focused: LiveStream | undefined = streams[index];
  const navRef = useRef(nav);
  navRef.current = nav;

  // A new focused channel closes its guide.
  const focusedId = focused?.stream_id;
  useEffect(() => setGuideOpen(false), [focusedId]);
  const catalogueMatch = useProgrammeMatch(replay ? undefined : focusedId);
  const restingLogo = useSettledValue(focused?.stream_icon, PREVIEW_LOGO_REST_MS);

  const onFocusIndex = useCallback(
    (i: number) => {
      setTouchedKey(memoryKey);
      navRef.current.onFocusIndex(i);
    },
    [memoryKey],
  );

  const focusIndexNextFrame = useCallback((find: () => number) => {
    requestAnimationFrame(() => {
      const i = find();
      if (i >= 0) navRef.current.moveTo(i);
    });
  }, []);

  const commitNumber = useCallback(
    (n: number) => {
      const { streams: rows, live: source } = latest.current;
      const at = channelNumberRow(rows, n, source);
      if (at >= 0) navRef.current.moveTo(at);
      else showMessage(fillText(mainTexts(appStore.getState().locale).noChannelNumberHere, { n }));
    },
    [showMessage],
  );
  const digits = useChannelDigits(commitNumber);
  const longPress = useLongPress();

  const toggleRowFavourite = useCallback(
    (row: LiveStream) => {
      showMessage(toggleFavouriteChannel(favouriteToToggle(row, latest.current.streams)));
    },
    [showMessage],
  );

  // The move ends when its channel leaves the list.
  useEffect(() => {
    if (move && !streams.some((c) => c.stream_id === move.id)) setMove(null);
  }, [move, streams]);

  // Zapping follows the arranged order.
  useEffect(() => {
    if (ordering) reorderZappingList(streams);
  }, [ordering, streams]);

  // The list follows the channel of the preview.
  useEffect(() => {
    if (previewId === undefined) return;
    const t = later(() => {
      const { streams: rows, live: source } = latest.current;
      const at = channelRowIndex(rows, previewId, source);
      if (at >= 0) navRef.current.moveTo(at);
    }, PREVIEW_FOLLOW_MS);
    return () => clearTimeout(t);
  }, [previewId, later]);

  // The Guide key asked for a channel's guide.
  const asked = guideRequestStore((s) => s.asked);
  useEffect(() => {
    if (!asked || phone || replay) return;
    const t = later(() => {
      guideRequestStore.getState().done();
      if (Date.now() - asked.at > GUIDE_REQUEST_STALE_MS) return;
      const id = Number(asked.channelId);
      const at = latest.current.streams.findIndex((c) => c.stream_id === id);
      if (at >= 0) navRef.current.moveTo(at);
      later(() => {
        setGuideOpen(true);
        later(() => focusCurrentProgramme(paneRef.current), GUIDE_FOCUS_DELAY_MS);
      }, GUIDE_OPEN_DELAY_MS);
    }, GUIDE_REQUEST_DELAY_MS);
    return () => clearTimeout(t);
  }, [asked, phone, replay, later]);

  // Leaving the list while the preview runs stops it.
  useEffect(
    () => () => {
      if (previewChannelId() !== undefined) appStore.getState().stopPlayback();
    },
    [],
  );

  // Back leaves the touch arrange mode on phones.
  useEffect(() => {
    if (!arranging || !phone) return;
    return pushBackHandler(() => {
      setArranging(false);
      return true;
    });
  }, [arranging, phone]);

  const moveKey = (event: KeyboardEvent<HTMLElement>, current: FavouriteMove) => {
    const { key } = event;
    const rows = latest.current.streams;
    const at = rows.findIndex((c) => c.stream_id === current.id);
    if (key === "ArrowUp" || key === "ArrowDown") {
      const direction = key === "ArrowUp" ? -1 : 1;
      const neighbour = rows[at + direction];
      if (at >= 0 && neighbour) {
        moveFavourite(current.id, neighbour.stream_id, direction);
        focusIndexNextFrame(() =>
          latest.current.streams.findIndex((c) => c.stream_id === current.id),
        );
      }
    } else if (isSelectKey(key) && !isKeyRepeat(event)) {
      setMove(null);
    } else if (isBackKey(event) && !isKeyRepeat(event)) {
      appStore.getState().setFavorites(current.before);
      setMove(null);
      focusIndexNextFrame(() =>
        latest.current.streams.findIndex((c) => c.stream_id === current.id),
      );
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (isIgnoredKey(event)) return;
    const target = event.target as HTMLElement;
    const onRow = !!target.closest?.("[data-catalog-index]");
    const consume = () => {
      event.preventDefault();
      event.stopPropagation();
    };
    if (move) {
      consume();
      moveKey(event, move);
      return;
    }
    if (digits.push(event.key)) {
      consume();
      return;
    }
    if (COMMIT_KEYS.has(event.key) && digits.pending()) {
      consume();
      digits.flush();
      return;
    }
    if (isSelectKey(event.key) && onRow) {
      consume();
      if (isKeyRepeat(event)) return;
      const row = latest.current.streams[Number(target.getAttribute("data-catalog-index"))];
      if (!row) return;
      longPress.down(
        () => choose(row),
        () => {
          if (ordering) setFavouriteChannel(row);
          else toggleRowFavourite(row);
        },
      );
      return;
    }
    if (event.key === "ArrowRight" && phone) {
      consume();
      return;
    }
    nav.onKeyDown(event);
  };

  // The whole pane, the guide included: the stop key means the preview wherever the focus is.
  const onPaneKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "MediaStop" || isIgnoredKey(event) || previewChannelId() === undefined)
      return;
    event.preventDefault();
    event.stopPropagation();
    if (!isKeyRepeat(event)) appStore.getState().stopPlayback();
  };

  const onKeyUp = (event: KeyboardEvent<HTMLElement>) => {
    if (!isSelectKey(event.key)) return;
    if (longPress.up()) {
      event.preventDefault();
      event.stopPropagation();
    } else if ((event.target as HTMLElement).closest?.("[data-catalog-index]")) {
      // Space clicks a button on release; the press above already chose.
      event.preventDefault();
    }
  };

  // The rows on screen, and their guides.
  const { start, end, rowHeight, totalHeight } = virtual;
  const ids: number[] = [];
  for (let i = start; i < end; i++) if (streams[i]) ids.push(streams[i].stream_id);
  useEpgForChannels(ids);

  const untouched = phone && touchedKey !== memoryKey && focusMemoryEmpty(memoryKey);
  const rows: ReactNode[] = [];
  for (let i = start; i < end; i++) {
    const stream = streams[i];
    if (!stream) continue;
    const programme: Programme | undefined = currentProgramme(
      epgData[String(stream.stream_id)]?.events,
      now,
    );
    const elapsed = programme
      ? Math.min(
          1,
          Math.max(
            0,
            (now - programme.start_timestamp) /
              Math.max(1, programme.stop_timestamp - programme.start_timestamp),
          ),
        )
      : 0;
    const count = rowList ? variantCount(streams, stream) : 1;
    rows.push(
      <ChannelRow
        key={stream.stream_id}
        stream={stream}
        index={i}
        name={rowList ? channelRowName(streams, stream) : displayTitle(stream.name, "live")}
        category={rowList ? channelRowCategory(streams, stream, categoryNames, live) : ""}
        qualities={count > 1 ? fillText(texts.qualityCount, { n: count }) : ""}
        current={i === index}
        marked={i === index && !untouched}
        playing={playingId !== undefined && rowContainsChannel(streams, stream, playingId, live)}
        favorite={isFavouriteRow(stream, streams, favouriteSet)}
        moving={move?.id === stream.stream_id}
        now={programme}
        elapsed={elapsed}
        top={i * rowHeight}
        height={rowHeight}
        favoriteLabel={texts.favorites}
        replayLabel={texts.replay}
        phone={phone}
        onFocusIndex={onFocusIndex}
        onPlay={choose}
      />,
    );
  }

  // The overlay names the channel being typed.
  const typed = digits.digits;
  const typedAt = typed ? rowWithNumber(streams, Number(typed)) : -1;
  const typedChannel = typedAt >= 0 ? streams[typedAt] : null;

  const archive = focused ? Number(focused.tv_archive) > 0 : false;
  const hint = move
    ? texts.favMoveHint
    : replay
      ? texts.replayPick
      : previewId !== undefined
        ? touch
          ? texts.previewHintTouch
          : ordering
            ? texts.previewHintFavorites
            : texts.previewHint
        : touch
          ? texts.selectChannelTouch
          : ordering
            ? texts.selectChannelFavorites
            : texts.selectChannel;

  const leaveGuide = () => {
    setGuideOpen(false);
    navRef.current.moveTo(navRef.current.index);
  };

  const inCatalogue = catalogueMatch && {
    kind: catalogueMatch.match.kind,
    label: catalogueMatch.label,
    match: catalogueMatch.match,
    onOpen: () => openMatchDetail(catalogueMatch),
  };

  const info =
    guideOpen && focused ? (
      <ProgrammeGuide
        channelId={focused.stream_id}
        guide={{
          onLive: () => playLive(focused),
          onRestart: archive && !replay ? (p) => startCatchUp(p, focused.stream_id, 0) : undefined,
          onPlayRecording: archive ? (p) => startCatchUp(p, focused.stream_id, 0) : undefined,
          onFavorite: () => toggleRowFavourite(focused),
          inCatalogue,
          onLeave: leaveGuide,
        }}
      />
    ) : (
      <NowNextPanel
        channel={focused}
        hint={hint}
        onGuide={touch ? openGuide : undefined}
        inCatalogue={inCatalogue}
      />
    );

  const arrangeRow = (stream: LiveStream, i: number) => {
    const name = rowList ? channelRowName(streams, stream) : displayTitle(stream.name, "live");
    const step = (direction: -1 | 1) => {
      const neighbour = streams[i + direction];
      if (!neighbour) return;
      moveFavourite(stream.stream_id, neighbour.stream_id, direction);
      focusIndexNextFrame(() =>
        latest.current.streams.findIndex((c) => c.stream_id === stream.stream_id),
      );
    };
    return (
      <div
        key={stream.stream_id}
        data-arrange-row=""
        className="absolute inset-x-0 flex items-center gap-3 px-3"
        style={{ top: i * rowHeight, height: rowHeight }}
      >
        <ChannelLogo src={stream.stream_icon} className="h-[2rem] w-[3rem] shrink-0" />
        <span className="flex-1 truncate">{name}</span>
        <Button
          variant="outline"
          disabled={i === 0}
          aria-label={`${texts.favMoveUp}: ${name}`}
          onClick={() => step(-1)}
        >
          ↑
        </Button>
        <Button
          variant="outline"
          disabled={i === streams.length - 1}
          aria-label={`${texts.favMoveDown}: ${name}`}
          onClick={() => step(1)}
        >
          ↓
        </Button>
      </div>
    );
  };

  const arrangeRows: ReactNode[] = [];
  if (arranging)
    for (let i = start; i < end; i++) if (streams[i]) arrangeRows.push(arrangeRow(streams[i], i));

  const showArrange = touch && ordering && streams.length > 1;
  const actionChannel = untouched ? undefined : focused;
  const actionRow =
    phone || touch ? (
      <div data-live-actions="" className="flex flex-wrap gap-2">
        {showArrange && (
          <Button
            variant="outline"
            aria-pressed={arranging}
            onClick={() => setArranging((a) => !a)}
          >
            {arranging ? <Check aria-hidden="true" /> : <ArrowUpDown aria-hidden="true" />}
            {arranging ? texts.favArrangeDone : texts.favArrange}
          </Button>
        )}
        {phone && !arranging && actionChannel && archive && !replay && (
          <Button variant="outline" onClick={() => setReplayChannel(actionChannel)}>
            {texts.replay}
          </Button>
        )}
        {actionChannel && !arranging && (
          <Button
            variant="outline"
            aria-pressed={isFavouriteRow(actionChannel, streams, favouriteSet)}
            onClick={() => toggleRowFavourite(actionChannel)}
          >
            <span className={touch ? undefined : "sr-only"}>
              {`${texts.favorites}: ${displayTitle(actionChannel.name, "live")}`}
            </span>
          </Button>
        )}
      </div>
    ) : null;

  const preview =
    previewId !== undefined ? (
      <div
        id={LIVE_PREVIEW_SLOT}
        data-live-preview=""
        onClick={() => appStore.getState().setPlayer({ minimized: false })}
        className="relative aspect-video w-full overflow-hidden rounded-lg bg-black"
      />
    ) : phone ? null : (
      <div
        data-preview-idle=""
        className="flex aspect-video w-full items-center justify-center rounded-lg bg-surface-2"
      >
        <ChannelLogo src={restingLogo} className="h-1/3 w-1/3" />
      </div>
    );

  const list = (
    <div
      ref={virtual.ref}
      data-catalog-root=""
      data-tv-region="content"
      data-live-list=""
      tabIndex={0}
      onScroll={virtual.onScroll}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      className="relative min-h-0 flex-1 overflow-y-auto"
    >
      {streams.length > 0 ? (
        <div className="relative" style={{ height: totalHeight }}>
          {arranging ? arrangeRows : rows}
        </div>
      ) : emptyLabel ? (
        <div className="p-6 text-center">
          <p>{emptyLabel}</p>
          <p className="text-ink-soft">{texts.emptyHint}</p>
        </div>
      ) : null}
    </div>
  );

  return (
    <div
      ref={paneRef}
      data-live-pane=""
      onKeyDown={onPaneKeyDown}
      className={
        phone
          ? "relative flex min-h-0 flex-1 flex-col gap-2"
          : "relative grid min-h-0 flex-1 grid-cols-[minmax(0,46fr)_minmax(0,54fr)] gap-4"
      }
    >
      {phone ? (
        <>
          {actionRow}
          {preview && (
            <div className="flex flex-col gap-1">
              {preview}
              <p className="truncate text-sm">{playingTitle}</p>
              <p role="status" className="text-xs text-ink-soft">
                {touch ? texts.previewHintTouch : texts.previewHint}
              </p>
              <Button variant="outline" onClick={() => appStore.getState().stopPlayback()}>
                {texts.stopPreview}
              </Button>
            </div>
          )}
          {list}
        </>
      ) : (
        <>
          <div className="flex min-h-0 min-w-0 flex-col">{list}</div>
          <div className="flex min-h-0 min-w-0 flex-col gap-3">
            {preview}
            {actionRow}
            {info}
          </div>
        </>
      )}
      <MatchDetailOverlay over="list" />
      <ChannelNumberOverlay
        digits={typed}
        channel={typedChannel}
        message={message}
        overList={!phone}
      />
      {replayChannel && (
        <ReplayDialog
          channel={replayChannel}
          onClose={() => setReplayChannel(null)}
          onLive={() => {
            const row = replayChannel;
            setReplayChannel(null);
            playLive(row);
          }}
        />
      )}
      {favouriteChannel && (
        <Modal
          open
          title={displayTitle(favouriteChannel.name, "live")}
          initialFocus="[data-fav-move]"
          onClose={() => setFavouriteChannel(null)}
        >
          <div className="flex flex-col gap-3">
            <Button
              data-fav-move=""
              onClick={() => {
                setMove({
                  id: favouriteChannel.stream_id,
                  before: [...appStore.getState().favorites],
                });
                setFavouriteChannel(null);
              }}
            >
              {texts.favMove}
            </Button>
            <Button
              variant="outline"
              onClick={() => {
                showMessage(toggleFavouriteChannel(favouriteChannel));
                setFavouriteChannel(null);
              }}
            >
              {texts.favRemove}
            </Button>
          </div>
        </Modal>
      )}
    </div>
  );
}

function focusMemoryEmpty(memoryKey: string): boolean {
  return getFocusMemory(memoryKey).id === undefined;
}
