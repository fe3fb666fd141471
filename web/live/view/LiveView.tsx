// The live view's own layer over the picture: the remote's keys and the touch gestures, the
// menu bar, the channel list, the banner, typed channel numbers and the pause that turns into
// catch-up. One instance per session, like the screen that hosts it.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { guideRequestStore } from "../../foundation/navigation/guideRequestStore";
import { isTouch } from "../../foundation/display/deviceClasses";
import { isAndroidShell } from "../../foundation/native/environment";
import { appStore } from "../../household/state/store";
import { preferredVariant } from "../../catalog/channelChoice";
import { channelRowIndex, rowContainsChannel, toChannelRows } from "../../catalog/channelRows";
import type { LiveStream } from "../../catalog/types";
import { visibleLiveStreams } from "../../household/parentalFilter";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { ChannelNumberOverlay } from "../list/ChannelNumberOverlay";
import { favouriteToToggle, toggleFavouriteChannel } from "../list/favourites";
import { SELECT_KEYS } from "../list/selectKeys";
import { useChannelDigits } from "../list/useChannelDigits";
import { useLongPress } from "../list/useLongPress";
import { openMatchDetail } from "../matching/MatchDetailOverlay";
import { useProgrammeMatch } from "../matching/useProgrammeMatch";
import { loadProgrammes, playFromTime, playPreviousProgramme, programmeAt } from "../navigation";
import { returnToLive, startCatchUp } from "../../player/catchUp";
import { playExternally } from "../../player/controller";
import { ControlBar } from "../../player/screen/ControlBar";
import { delayMinutes } from "../../player/screen/rules";
import { restartReplayAt } from "../../player/screen/replayRestart";
import { startLiveChannel, zappingChannels } from "../../player/startLiveChannel";
import { zapTargetStore } from "../../player/zapAnnounce";
import { channelByNumber, playLastChannel, zapChannel } from "../../player/zapping";
import { ChannelListOverlay } from "./ChannelListOverlay";
import { LiveBanner } from "./LiveBanner";
import { handleLiveKey, type LiveKeyContext } from "./liveKeys";
import {
  livePauseStep,
  MENU_IDLE_MS,
  NUMBER_MESSAGE_MS,
  programmeTimeNow,
  takeZapControl,
  rememberZapControl,
  VIDEO_SWIPE_PX,
  type LivePause,
} from "./liveRules";
import {
  followSelection,
  liveMenuControls,
  stepSelection,
  type LiveMenuAction,
} from "./menuControls";
import { useLiveChannel } from "./useLiveChannel";

/** What the screen asks of the live view (Back, the panel closing, a click on the video). */
export interface LiveViewHandle {
  menuOpen(): boolean;
  listOpen(): boolean;
  closeMenu(): void;
  closeList(): void;
  panelClosed(section: "tracks" | "options"): void;
  videoClick(): void;
}

interface LiveViewProps {
  paused: boolean;
  /** Seconds into the playing address. */
  position: number;
  error: boolean;
  /** The still-watching question, a catalogue detail over the player, or the tracks panel. */
  ignored: boolean;
  panelOpen: boolean;
  toggle(): void;
  openPanel(section: "tracks" | "options"): void;
  restart(): void;
  retry(): void;
  handle: React.MutableRefObject<LiveViewHandle | null>;
}

interface ListState {
  rows: readonly LiveStream[];
  index: number;
}

const live = () => appStore.getState();

/** The running programme of a channel from its guide, else from the programmes asked now. */
async function runningProgramme(channelId: number) {
  const now = Date.now() / 1000;
  const held = currentProgramme(live().epgData[String(channelId)]?.events, now);
  return held ?? programmeAt(await loadProgrammes(channelId), now);
}

export function LiveView(props: LiveViewProps) {
  const p = appStore(
    useShallow((s) => ({
      channelId: s.player.channelId,
      replay: s.player.replay,
      locale: s.locale,
    })),
  );
  const t = mainTexts(p.locale);
  const channel = useLiveChannel();
  const match = useProgrammeMatch(p.replay ? undefined : p.channelId);
  const timeShifted = p.replay?.delayed === true;

  const [menu, setMenu] = useState<string | null>(null);
  const [menuRound, bumpMenu] = useReducer((n: number) => n + 1, 0);
  const [list, setList] = useState<ListState | null>(null);
  const [message, setMessage] = useState("");
  const [bannerRound, bumpBanner] = useReducer((n: number) => n + 1, 0);
  const pause = useRef<LivePause | null>(null);
  const longPress = useLongPress();

  const showMessage = useCallback((text: string) => setMessage(text), []);
  useEffect(() => {
    if (!message) return;
    const timer = setTimeout(() => setMessage(""), NUMBER_MESSAGE_MS);
    return () => clearTimeout(timer);
  }, [message]);

  const openMenu = useCallback((id: string) => {
    setMenu(id);
    bumpMenu();
  }, []);
  const closeMenu = useCallback(() => setMenu(null), []);
  const closeList = useCallback(() => setList(null), []);

  const openList = useCallback(() => {
    const rows = zappingChannels();
    if (rows.length === 0) return;
    const at = channelRowIndex(rows, live().player.channelId, live());
    setMenu(null);
    setList({ rows, index: Math.max(0, at) });
  }, []);

  const latest = useRef({ props, channel, match, p, list });
  latest.current = { props, channel, match, p, list };

  const togglePause = useCallback(() => {
    const { props: now, channel: c, p: player } = latest.current;
    const step = livePauseStep({
      record: pause.current,
      error: now.error,
      paused: now.paused,
      timeShifted: player.replay?.delayed === true,
      catchUp: c.catchUp,
      at: programmeTimeNow(player.replay, now.position, Date.now()),
      now: Date.now(),
    });
    if (step.kind === "none") return;
    if (step.kind === "retry") return now.retry();
    if (step.kind === "pause") {
      pause.current = step.record;
      now.toggle();
      return;
    }
    pause.current = null;
    if (step.kind === "resume") {
      if (now.paused) now.toggle();
    } else if (step.kind === "fromTime") void playFromTime(step.at);
    else returnToLive(mainTexts(live().locale).noReplayLive);
  }, []);

  const fromStart = useCallback(() => {
    const { replay, channelId } = live().player;
    if (replay && !replay.delayed) {
      restartReplayAt(0);
      return;
    }
    if (channelId === undefined) return;
    void runningProgramme(channelId).then((programme) => {
      if (programme && live().player.channelId === channelId)
        startCatchUp(programme, channelId, 0, { delayed: true });
    });
  }, []);

  const openGuide = useCallback(() => {
    setMenu(null);
    setList(null);
    const state = live();
    const { channelId } = state.player;
    if (state.view !== "live") appStore.getState().setView("live");
    const playing = latest.current.channel.channel;
    if (playing && channelRowIndex(live().filteredStreams, playing.stream_id, live()) < 0)
      appStore.getState().setSelectedCategoryId(String(playing.category_id ?? ""));
    appStore.getState().setPlayer({ minimized: true });
    guideRequestStore.getState().ask(channelId ?? null);
  }, []);

  const toggleFavourite = useCallback(
    (target: LiveStream | undefined) => {
      if (target) showMessage(toggleFavouriteChannel(target));
    },
    [showMessage],
  );

  const openPanel = useCallback((section: "tracks" | "options") => {
    setMenu(null);
    setList(null);
    latest.current.props.openPanel(section);
  }, []);

  const runAction = useCallback(
    (action: LiveMenuAction, id: string) => {
      const { props: now, match: m, channel: c } = latest.current;
      switch (action) {
        case "pause":
          return togglePause();
        case "catalogue":
          if (m) openMatchDetail(m);
          return;
        case "zapDown":
        case "zapUp":
          rememberZapControl(id);
          zapChannel(action === "zapUp" ? 1 : -1);
          return;
        case "previous":
          return void playPreviousProgramme();
        case "live":
          pause.current = null;
          return void returnToLive();
        case "channels":
          return openList();
        case "fromStart":
          return fromStart();
        case "tracks":
          return openPanel("tracks");
        case "options":
          return openPanel("options");
        case "favourite":
          return toggleFavourite(c.channel);
        case "restart":
          return now.restart();
        case "external":
          return void playExternally();
        case "close":
          return appStore.getState().setPlayer({ minimized: true });
      }
    },
    [togglePause, openList, fromStart, openPanel, toggleFavourite],
  );

  const controls = useMemo(
    () =>
      liveMenuControls(
        {
          texts: t,
          locale: p.locale,
          paused: props.paused,
          replay: p.replay !== undefined,
          timeShifted,
          catchUp: channel.catchUp,
          match: match?.label ?? "",
          quality: channel.quality,
          favourite: channel.favourite,
          android: isAndroidShell,
          touch: isTouch(),
        },
        runAction,
      ),
    [t, p.locale, props.paused, p.replay, timeShifted, channel, match, runAction],
  );

  // The selection follows its control; the bar closes when that control goes.
  const ids = controls.map((c) => c.id).join(" ");
  useEffect(() => {
    if (menu !== null && followSelection(controls, menu) === null) setMenu(null);
  }, [ids, menu]);

  // The bar closes when its selection has not changed for a while.
  useEffect(() => {
    if (menu === null) return;
    const timer = setTimeout(() => setMenu(null), MENU_IDLE_MS);
    return () => clearTimeout(timer);
  }, [menu, menuRound]);

  // A zap from the bar opens the next screen's bar on the same control.
  useEffect(() => {
    const id = takeZapControl();
    if (id) openMenu(id);
  }, [openMenu]);

  const pick = useCallback((control: { id: string; stay?: boolean; run: () => void }) => {
    if (!control.stay) setMenu(null);
    control.run();
  }, []);

  const commitNumber = useCallback(
    (n: number) => {
      const found = channelByNumber(n);
      if (!found) {
        showMessage(fillText(mainTexts(live().locale).noChannelNumber, { n }));
        return;
      }
      setList(null);
      setMenu(null);
      if (found.stream_id === live().player.channelId) return;
      const listed = channelRowIndex(zappingChannels(), found.stream_id, live()) >= 0;
      startLiveChannel(
        found,
        listed
          ? { zapping: true }
          : { zapping: true, list: toChannelRows(visibleLiveStreams(), live()) },
      );
    },
    [showMessage],
  );
  const digits = useChannelDigits(commitNumber);

  const pressList = useCallback(() => {
    const current = latest.current.list;
    if (!current) return;
    const row = current.rows[current.index];
    if (!row) return;
    longPress.down(
      () => {
        setList(null);
        const state = live();
        if (rowContainsChannel(current.rows, row, state.player.channelId, state)) return;
        startLiveChannel(preferredVariant(row, current.rows, state), { zapping: true });
      },
      () => toggleFavourite(favouriteToToggle(row, current.rows)),
    );
  }, [longPress, toggleFavourite]);

  const pickRow = useCallback((index: number) => {
    const current = latest.current.list;
    const row = current?.rows[index];
    if (!current || !row) return;
    setList(null);
    const state = live();
    if (rowContainsChannel(current.rows, row, state.player.channelId, state)) return;
    startLiveChannel(preferredVariant(row, current.rows, state), { zapping: true });
  }, []);

  const keys = useRef<LiveKeyContext | null>(null);
  keys.current = {
    ignored: () => props.ignored,
    error: () => props.error,
    paused: () => props.paused,
    menuOpen: () => menu !== null,
    listOpen: () => list !== null,
    typing: () => digits.pending(),
    restart: () => {
      setMenu(null);
      props.restart();
    },
    openGuide,
    showInfo: () => {
      setMenu(null);
      setList(null);
      bumpBanner();
    },
    openTracks: () => openPanel("tracks"),
    lastChannel: () => void playLastChannel(),
    togglePause,
    toggleMenu: () => (menu !== null ? setMenu(null) : controls[0] && openMenu(controls[0].id)),
    zap: (delta) => void zapChannel(delta),
    digit: (key) => void digits.push(key),
    commitNumber: () => void digits.flush(),
    moveMenu: (delta) => {
      if (menu !== null) setMenu(stepSelection(controls, menu, delta));
    },
    runMenu: () => {
      const control = controls.find((c) => c.id === menu);
      if (control) pick(control);
    },
    closeMenu,
    moveList: (delta) =>
      setList((l) => (l ? { ...l, index: (l.index + delta + l.rows.length) % l.rows.length } : l)),
    pressList,
    closeList,
    pressVideo: () =>
      longPress.down(
        () => controls[0] && openMenu(controls[0].id),
        () => toggleFavourite(latest.current.channel.channel),
      ),
    openList,
  };

  useEffect(() => {
    const onDown = (event: KeyboardEvent) => {
      if (keys.current && handleLiveKey(event, keys.current)) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    const onUp = (event: KeyboardEvent) => {
      if (!SELECT_KEYS.has(event.key) || !longPress.holding()) return;
      if (longPress.up()) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("keydown", onDown, true);
    window.addEventListener("keyup", onUp, true);
    return () => {
      window.removeEventListener("keydown", onDown, true);
      window.removeEventListener("keyup", onUp, true);
    };
  }, [longPress]);

  // Swipes on the video zap (vertical) or open and close the channel list (horizontal).
  useEffect(() => {
    let start: { x: number; y: number } | null = null;
    const onStart = (event: TouchEvent) => {
      const touch = event.touches[0];
      const onVideo = (event.target as Element | null)?.closest?.("[data-player-video]");
      start = touch && onVideo ? { x: touch.clientX, y: touch.clientY } : null;
    };
    const onEnd = (event: TouchEvent) => {
      const from = start;
      start = null;
      const touch = event.changedTouches[0];
      if (!from || !touch) return;
      const dx = touch.clientX - from.x;
      const dy = touch.clientY - from.y;
      if (Math.abs(dy) > Math.abs(dx) && Math.abs(dy) > VIDEO_SWIPE_PX) {
        setMenu(null);
        zapChannel(dy < 0 ? 1 : -1);
      } else if (Math.abs(dx) > VIDEO_SWIPE_PX) {
        setMenu(null);
        if (dx > 0) keys.current?.openList();
        else setList(null);
      }
    };
    window.addEventListener("touchstart", onStart, { passive: true });
    window.addEventListener("touchend", onEnd, { passive: true });
    return () => {
      window.removeEventListener("touchstart", onStart);
      window.removeEventListener("touchend", onEnd);
    };
  }, []);

  props.handle.current = {
    menuOpen: () => menu !== null,
    listOpen: () => list !== null,
    closeMenu,
    closeList,
    panelClosed: (section) =>
      openMenu(section === "tracks" ? "tracks" : channel.quality !== null ? "quality" : "format"),
    videoClick: () => {
      setList(null);
      if (menu !== null) setMenu(null);
      else if (controls[0]) openMenu(controls[0].id);
    },
  };
  useEffect(() => () => void (props.handle.current = null), [props.handle]);

  // The channel a zap goes to shows before its stream starts.
  const zapTarget = zapTargetStore((z) => z.target);
  const shownChannel = zapTarget?.stream_id ?? p.channelId;
  const typed = digits.digits;
  const typedChannel = typed ? channelByNumber(Number(typed)) : undefined;
  const late =
    p.replay && timeShifted ? delayMinutes(p.replay, props.position, Date.now() / 1000) : 0;

  return (
    <>
      <LiveBanner
        key={`${shownChannel}:${bannerRound}`}
        channelId={shownChannel}
        replay={zapTarget ? undefined : p.replay}
        inCatalogue={zapTarget ? undefined : match}
        covered={list !== null || props.error || props.panelOpen || menu !== null}
        late={late}
      />
      {menu !== null && (
        <div
          data-live-menu=""
          className="absolute inset-x-0 bottom-0 z-20 bg-gradient-to-t from-black/90 to-transparent px-8 pt-16"
        >
          <ControlBar controls={controls} selected={menu} label={t.options} onPick={pick} />
        </div>
      )}
      {list && (
        <ChannelListOverlay
          channels={list.rows}
          index={list.index}
          playingId={p.channelId}
          title={t.channels}
          hint={t.overlayHint}
          onPick={pickRow}
          onMove={(index) => setList((l) => (l ? { ...l, index } : l))}
        />
      )}
      <ChannelNumberOverlay
        digits={typed}
        channel={typedChannel}
        message={message}
        overList={list !== null}
      />
    </>
  );
}
