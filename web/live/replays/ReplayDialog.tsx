// A channel's past programmes day by day, in a dialog opened from the replay view.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MutableRefObject,
} from "react";
import { Bookmark } from "lucide-react";
import { Modal } from "../../foundation/components/Modal";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { useIsTouch } from "../../foundation/display/deviceClasses";
import { rootFontSize } from "../../foundation/display/displayScale";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../../household/state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { displayTitle } from "../../catalog/displayTitles";
import type { LiveStream, Programme } from "../../catalog/types";
import { mainTexts } from "../../i18n/main";
import { startCatchUp } from "../../player/catchUp";
import { loadArchive } from "../../catalog/guide/archiveCache";
import { catchUpAvailableUntil, hasCatchUp } from "../../catalog/guide/catchUp";
import { formatTime } from "../../foundation/time/dateFormat";
import { keptReplayKey } from "../../catalog/records/keptReplays";
import {
  hasRecording,
  isOnNow,
  isUpcoming,
  openingDay,
  openingProgramme,
  REPLAY_MAX_AGE_MS,
  replayDayTitle,
  replayDays,
  replayListRows,
  replayProgrammes,
  replayWindowStart,
} from "./replayDays";
import { SELECT_KEYS } from "../list/selectKeys";

type ReplayKeyHandler = (event: { key: string; repeat: boolean }) => boolean;

interface ReplayDayListProps {
  channelId: number;
  keys: MutableRefObject<ReplayKeyHandler | null>;
  onClose: () => void;
  onLive: () => void;
}

const nowSeconds = () => Math.floor(Date.now() / 1000);

function ReplayDayList({ channelId, keys, onClose, onLive }: ReplayDayListProps) {
  const touch = useIsTouch();
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const hasSubscription = appStore((s) => activeXtreamSubscription(s) !== null);
  const [programmes, setProgrammes] = useState<Programme[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [days, setDays] = useState<Programme[][]>([]);
  const [day, setDay] = useState(0);
  const [selected, setSelected] = useState(0);
  const selectedRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    setProgrammes(null);
    setFailed(false);
    if (!hasSubscription) {
      setFailed(true);
      return;
    }
    const controller = new AbortController();
    loadArchive(channelId, { maxAge: REPLAY_MAX_AGE_MS, signal: controller.signal }).then(
      (list) => setProgrammes(replayProgrammes(list, touch, nowSeconds())),
      (error: unknown) => {
        if ((error as { name?: string })?.name !== "AbortError") setFailed(true);
      },
    );
    return () => controller.abort();
  }, [channelId, hasSubscription, touch]);

  useEffect(() => {
    const groups = replayDays(programmes ?? []);
    setDays(groups);
    setDay(openingDay(groups, Date.now()));
  }, [programmes]);

  const shown = days[day] ?? [];
  useLayoutEffect(() => {
    setSelected(openingProgramme(days[day] ?? [], touch, nowSeconds()));
    if (!touch) return;
    const frame = requestAnimationFrame(() =>
      selectedRef.current?.scrollIntoView?.({ block: "center" }),
    );
    return () => cancelAnimationFrame(frame);
  }, [days, day, touch]);

  const choose = (p: Programme) => {
    const now = nowSeconds();
    if (hasRecording(p, now)) {
      onClose();
      startCatchUp(p, channelId, 0);
    } else if (touch && isOnNow(p, now)) {
      onLive();
    }
  };

  keys.current = ({ key, repeat }) => {
    if (key === "ArrowUp" || key === "ArrowDown") {
      const delta = key === "ArrowUp" ? -1 : 1;
      setSelected((s) => Math.max(0, Math.min(shown.length - 1, s + delta)));
    } else if (key === "ArrowLeft") {
      setDay((d) => Math.min(days.length - 1, d + 1));
    } else if (key === "ArrowRight") {
      setDay((d) => Math.max(0, d - 1));
    } else if (SELECT_KEYS.has(key)) {
      if (!repeat && shown[selected]) choose(shown[selected]);
    } else {
      return false;
    }
    return true;
  };
  useEffect(() => () => void (keys.current = null), [keys]);

  const now = nowSeconds();
  const title = shown.length > 0 ? replayDayTitle(shown[0].start_timestamp, texts, locale) : "";
  const older = day < days.length - 1;
  const newer = day > 0;
  const rows = touch ? shown.length : replayListRows(window.innerHeight, rootFontSize());
  const first = touch ? 0 : replayWindowStart(selected, rows, shown.length);
  const visible = shown.slice(first, first + rows);
  const firstComing = touch ? shown.findIndex((p) => isUpcoming(p, now)) : -1;

  let body;
  if (failed) body = <p role="alert">{texts.replayError}</p>;
  else if (programmes === null)
    body = (
      <p aria-busy="true" className="animate-pulse">
        …
      </p>
    );
  else if (shown.length === 0) body = <p>{texts.replayEmpty}</p>;
  else
    body = (
      <div
        role="listbox"
        className={cn("flex flex-col gap-1", touch && "max-h-[60vh] overflow-y-auto")}
      >
        {visible.map((p, i) => {
          const at = first + i;
          const recording = hasRecording(p, now);
          const onNow = touch && isOnNow(p, now);
          const active = recording || onNow;
          return (
            <div key={`${p.start_timestamp}-${p.id}`} className="flex flex-col">
              {touch && onNow && <h3 className="mt-2 text-sm text-ink-soft">{texts.keptLive}</h3>}
              {touch && at === firstComing && (
                <h3 className="mt-2 text-sm text-ink-soft">{texts.replayComing}</h3>
              )}
              <div className="flex min-w-0 items-center gap-2">
                <button
                  type="button"
                  role="option"
                  tabIndex={-1}
                  ref={at === selected ? selectedRef : undefined}
                  data-replay-row={at}
                  aria-selected={at === selected && active}
                  aria-disabled={!active || undefined}
                  onClick={() => choose(p)}
                  className={cn(
                    // min-w-0: a long title is cut, it does not widen the row past the dialog.
                    "flex min-w-0 flex-1 gap-3 rounded px-3 py-2 text-left",
                    at === selected && "bg-surface-3 ring-2 ring-brand",
                    !active && "text-ink-disabled",
                  )}
                >
                  <span className="shrink-0 tabular-nums text-ink-soft">
                    {formatTime(p.start_timestamp, locale)}–{formatTime(p.stop_timestamp, locale)}
                  </span>
                  <span className="truncate">{p.title}</span>
                </button>
                {touch && <KeepButton channelId={channelId} programme={p} />}
              </div>
            </div>
          );
        })}
      </div>
    );

  return (
    <div className="flex flex-col gap-3">
      {touch ? (
        <div className="flex items-center justify-between gap-2">
          <Button variant="outline" size="sm" disabled={!older} onClick={() => setDay(day + 1)}>
            {texts.replayPrevDay}
          </Button>
          <span data-replay-day="">{title}</span>
          <Button variant="outline" size="sm" disabled={!newer} onClick={() => setDay(day - 1)}>
            {texts.replayNextDay}
          </Button>
        </div>
      ) : (
        <p className="flex items-center gap-2">
          <span className="text-ink-soft">{texts.replay}</span>
          {older && (
            <button type="button" tabIndex={-1} onClick={() => setDay(day + 1)}>
              ‹
            </button>
          )}
          <span data-replay-day="">{title}</span>
          {newer && (
            <button type="button" tabIndex={-1} onClick={() => setDay(day - 1)}>
              ›
            </button>
          )}
        </p>
      )}
      {body}
      <p className="text-sm text-ink-soft">{touch ? texts.replayTouchHint : texts.replayHint}</p>
    </div>
  );
}

function KeepButton({ channelId, programme }: { channelId: number; programme: Programme }) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const channel = appStore((s) => s.liveStreams.find((c) => c.stream_id === channelId));
  const subscription = appStore(activeXtreamSubscription);
  const key = subscription
    ? keptReplayKey(subscription.id, channelId, programme.start_timestamp)
    : "";
  const kept = appStore((s) => {
    const entry = key ? s.replayKept[key] : undefined;
    return !!entry && !entry.removed;
  });
  const now = nowSeconds();
  const keepable =
    !!channel &&
    !!subscription &&
    Number(channel.tv_archive) > 0 &&
    (programme.stop_timestamp > now || hasCatchUp(channel, programme.start_timestamp, now));
  if (!keepable) return null;
  const toggle = () => {
    const state = appStore.getState();
    if (kept) state.forgetKeptReplay(key);
    else
      state.keepReplay(
        channelId,
        {
          title: programme.title,
          start: programme.start_timestamp,
          stop: programme.stop_timestamp,
        },
        catchUpAvailableUntil(channel, programme.start_timestamp),
      );
  };
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-pressed={kept}
      aria-label={kept ? texts.keptRemove : texts.keepForLater}
      onClick={(e) => {
        e.stopPropagation();
        toggle();
      }}
    >
      <Bookmark aria-hidden="true" className={kept ? "fill-current" : undefined} />
    </Button>
  );
}

interface ReplayDialogProps {
  channel: LiveStream;
  onClose: () => void;
  onLive: () => void;
}

export function ReplayDialog({ channel, onClose, onLive }: ReplayDialogProps) {
  const texts = mainTexts(appStore((s) => s.locale));
  const keys = useRef<ReplayKeyHandler | null>(null);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (keys.current?.({ key: event.key, repeat: isKeyRepeat(event) })) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  return (
    <Modal
      open
      title={`${texts.replay} · ${displayTitle(channel.name, "live")}`}
      initialFocus="[data-replay-list]"
      onClose={onClose}
    >
      <div data-replay-list="" tabIndex={0} onKeyDown={onKeyDown} className="outline-none">
        <ReplayDayList
          channelId={channel.stream_id}
          keys={keys}
          onClose={onClose}
          onLive={onLive}
        />
      </div>
    </Modal>
  );
}
