// The replays the viewer watched and the programmes kept for later, as remote-driven lists.
import { useCallback, useRef, type KeyboardEvent, type ReactNode, type RefObject } from "react";
import { Bookmark, Check } from "lucide-react";
import { cn } from "../../foundation/components/cn";
import { useGridNavigation } from "../../foundation/navigation/grid/useGridNavigation";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../../household/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import { fillText } from "../../i18n/fill";
import { mainTexts, type MainTexts } from "../../i18n/main";
import { startCatchUp } from "../../player/catchUp";
import { formatDay, formatTime } from "../../foundation/time/dateFormat";
import { dayOffset } from "../../foundation/time/days";
import { ChannelLogo } from "../list/ChannelLogo";
import { SELECT_KEYS } from "../list/selectKeys";
import type { KeptReplayRow } from "./keptReplayRows";
import {
  isReplayFinished,
  replayItemId,
  replayResumeOffset,
  type ReplayHistoryRow,
  type ReplayRowBase,
} from "../../catalog/records/replayResume";

const rowId = (row: ReplayRowBase) => String(row.id);

/** Today, yesterday (or tomorrow) by calendar day, else the short date; then the start time. */
export function replayWhen(
  start: number,
  texts: MainTexts,
  locale: string,
  tomorrow: boolean,
): string {
  const offset = dayOffset(start);
  const day =
    offset === 0
      ? texts.today
      : offset === -1
        ? texts.yesterday
        : tomorrow && offset === 1
          ? texts.tomorrow
          : formatDay(start * 1000, locale);
  return `${day}, ${formatTime(start, locale)}`;
}

const programme = (row: ReplayRowBase) => ({
  title: row.title,
  start_timestamp: row.start,
  stop_timestamp: row.stop,
});

function playHistoryRow(row: ReplayHistoryRow): boolean {
  if (!row.available) return false;
  return startCatchUp(programme(row), row.stream.stream_id, replayResumeOffset(row));
}

function playKeptRow(row: KeptReplayRow): boolean {
  if (row.state === "live")
    return startCatchUp(programme(row), row.stream.stream_id, 0, { delayed: true });
  if (row.state !== "ready") return false;
  const state = appStore.getState();
  const subscription = state.activeProfileId;
  const entry = subscription
    ? state.resumePositions[
        `${subscription}:replay:${replayItemId(row.stream.stream_id, row.start)}`
      ]
    : undefined;
  const from = entry && !isReplayFinished(entry) ? entry.time : 0;
  return startCatchUp(programme(row), row.stream.stream_id, from);
}

interface RowListProps<T extends ReplayRowBase> {
  entries: readonly T[];
  memoryKey: string;
  emptyLabel: string;
  onSelect(row: T): void;
  renderRow(row: T, index: number, current: boolean, focusIndex: (i: number) => void): ReactNode;
  empty: ReactNode;
  onKeyDown?(event: KeyboardEvent<HTMLElement>): boolean;
  kind: string;
  /** Receives the list's focus mover, which knows rows that are not mounted. */
  moverRef?: RefObject<((index: number) => void) | null>;
}

function ReplayRowList<T extends ReplayRowBase>(props: RowListProps<T>) {
  const { entries, memoryKey, onSelect, renderRow } = props;
  const nav = useGridNavigation(entries, rowId, memoryKey, false, onSelect);
  const { virtual, index } = nav;
  if (props.moverRef) props.moverRef.current = nav.moveTo;
  const rows: ReactNode[] = [];
  for (let i = virtual.start; i < virtual.end; i++) {
    const row = entries[i];
    if (!row) continue;
    rows.push(
      <div
        key={row.key}
        className="group absolute inset-x-0 flex items-center gap-2"
        style={{ top: i * virtual.rowHeight, height: virtual.rowHeight }}
      >
        {renderRow(row, i, i === index, nav.onFocusIndex)}
      </div>,
    );
  }
  return (
    <div
      ref={virtual.ref}
      data-catalog-root=""
      data-tv-region="content"
      data-replay-rows={props.kind}
      tabIndex={0}
      onScroll={virtual.onScroll}
      onKeyDown={(event) => {
        if (props.onKeyDown?.(event)) return;
        nav.onKeyDown(event);
      }}
      className="relative min-h-0 flex-1 overflow-y-auto"
    >
      {entries.length > 0 ? (
        <div className="relative" style={{ height: virtual.totalHeight }}>
          {rows}
        </div>
      ) : (
        props.empty
      )}
    </div>
  );
}

interface ListProps<T> {
  entries: readonly T[];
  memoryKey: string;
  emptyLabel: string;
}

function RowButton(props: {
  index: number;
  /** The programme's item id: its channel and start. */
  focusId: string;
  current: boolean;
  disabled: boolean;
  label: string;
  logo?: string;
  onFocusIndex(i: number): void;
  onClick(): void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      data-catalog-index={props.index}
      data-focus-id={props.focusId}
      tabIndex={props.current ? 0 : -1}
      aria-disabled={props.disabled || undefined}
      aria-label={props.label}
      onFocus={() => props.onFocusIndex(props.index)}
      onClick={props.onClick}
      className={cn(
        "flex h-full min-w-0 flex-1 items-center gap-3 rounded-md px-3 text-left outline-none",
        // Not drawn as current while its remove button has the focus.
        props.current &&
          "bg-surface-3 ring-2 ring-brand group-has-[[data-kept-remove]:focus]:bg-transparent group-has-[[data-kept-remove]:focus]:ring-0",
        props.disabled && "text-ink-disabled",
      )}
    >
      <ChannelLogo src={props.logo} className="h-[2rem] w-[3rem] shrink-0" />
      <span className="flex min-w-0 flex-1 flex-col">{props.children}</span>
    </button>
  );
}

export function ReplayHistoryList({ entries, memoryKey, emptyLabel }: ListProps<ReplayHistoryRow>) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const select = useCallback((row: ReplayHistoryRow) => void playHistoryRow(row), []);
  return (
    <ReplayRowList
      kind="history"
      entries={entries}
      memoryKey={memoryKey}
      emptyLabel={emptyLabel}
      onSelect={select}
      empty={
        <div className="p-6 text-center">
          <p>{emptyLabel}</p>
          <p className="text-ink-soft">{texts.emptyHint}</p>
        </div>
      }
      renderRow={(row, i, current, onFocusIndex) => {
        const title = row.title || texts.replay;
        const channel = displayTitle(row.stream.name, "live");
        const when = replayWhen(row.start, texts, locale, false);
        const status = !row.available ? texts.replayGone : row.finished ? texts.watched : "";
        const width = Math.min(100, Math.max(3, (row.time / Math.max(1, row.duration)) * 100));
        return (
          <RowButton
            index={i}
            focusId={`replay:${row.stream.stream_id}:${row.start}`}
            current={current}
            disabled={!row.available}
            label={[title, channel, when, status].filter((t) => t !== "").join(", ")}
            logo={row.stream.stream_icon}
            onFocusIndex={onFocusIndex}
            onClick={() => playHistoryRow(row)}
          >
            <span className="truncate">{title}</span>
            <span className="truncate text-sm text-ink-soft">
              {channel} · {when}
              {status !== "" && (
                <span className="ml-2">
                  {row.available && row.finished && (
                    <Check aria-hidden="true" className="mr-1 inline h-4 w-4" />
                  )}
                  {status}
                </span>
              )}
            </span>
            <span className="mt-1 h-[2px] w-full rounded bg-line">
              <span className="block h-full rounded bg-brand" style={{ width: `${width}%` }} />
            </span>
          </RowButton>
        );
      }}
    />
  );
}

function keptStatus(row: KeptReplayRow, texts: MainTexts, locale: string): string {
  if (row.state === "gone") return texts.replayGone;
  if (row.state === "soon") return texts.keptSoon;
  if (row.state === "live") return texts.keptLive;
  return row.until > 0
    ? fillText(texts.keptUntil, { date: formatDay(row.until * 1000, locale) })
    : "";
}

export function KeptReplayList({ entries, memoryKey, emptyLabel }: ListProps<KeptReplayRow>) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const select = useCallback((row: KeptReplayRow) => void playKeptRow(row), []);

  const mover = useRef<((index: number) => void) | null>(null);
  // The row that takes the removed one's place, counted over the whole list: in a scrolled
  // list most rows are not mounted.
  const remove = (index: number) => {
    const row = entries[index];
    if (!row) return;
    appStore.getState().forgetKeptReplay(row.key);
    requestAnimationFrame(() => mover.current?.(index));
  };

  // Right to the remove button; Left or Escape back; OK removes.
  const onKeyDown = (event: KeyboardEvent<HTMLElement>): boolean => {
    const target = event.target as HTMLElement;
    const consume = () => {
      event.preventDefault();
      event.stopPropagation();
      return true;
    };
    if (target.hasAttribute("data-kept-remove")) {
      const i = Number(target.getAttribute("data-kept-remove"));
      if (event.key === "ArrowLeft" || event.key === "Escape") {
        target.parentElement
          ?.querySelector<HTMLElement>("[data-catalog-index]")
          ?.focus({ preventScroll: true });
        return consume();
      }
      if (SELECT_KEYS.has(event.key)) {
        if (!isKeyRepeat(event)) remove(i);
        return consume();
      }
      if (event.key === "ArrowRight") return consume();
      return false;
    }
    if (event.key === "ArrowRight" && target.hasAttribute("data-catalog-index")) {
      target.parentElement
        ?.querySelector<HTMLElement>("[data-kept-remove]")
        ?.focus({ preventScroll: true });
      return consume();
    }
    return false;
  };

  return (
    <ReplayRowList
      kind="kept"
      entries={entries}
      memoryKey={memoryKey}
      emptyLabel={emptyLabel}
      onSelect={select}
      onKeyDown={onKeyDown}
      moverRef={mover}
      empty={<p className="p-6 text-center">{emptyLabel}</p>}
      renderRow={(row, i, current, onFocusIndex) => {
        const title = row.title || texts.replay;
        const channel = displayTitle(row.stream.name, "live");
        const when = replayWhen(row.start, texts, locale, true);
        const status = keptStatus(row, texts, locale);
        const playable = row.state === "ready" || row.state === "live";
        return (
          <>
            <RowButton
              index={i}
              focusId={`replay:${row.stream.stream_id}:${row.start}`}
              current={current}
              disabled={!playable}
              label={[title, channel, when, status].filter((t) => t !== "").join(", ")}
              logo={row.stream.stream_icon}
              onFocusIndex={onFocusIndex}
              onClick={() => playKeptRow(row)}
            >
              <span className="truncate">{title}</span>
              <span className="truncate text-sm text-ink-soft">
                {channel} · {when}
                {status !== "" && <span className="ml-2">{status}</span>}
              </span>
            </RowButton>
            <button
              type="button"
              tabIndex={-1}
              data-kept-remove={i}
              aria-label={texts.keptRemove}
              onClick={() => remove(i)}
              className="peer rounded p-2 focus:bg-surface-3 focus:ring-2 focus:ring-brand"
            >
              <Bookmark aria-hidden="true" className="h-5 w-5 fill-current" />
            </button>
          </>
        );
      }}
    />
  );
}
