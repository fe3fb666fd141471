// Notices of the household that show themselves from their own state: the subscription switched
// by another device, the watch-here question and the wait while the playback gates answer.
import { useEffect, useState } from "react";
import { RefreshCw } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { useIsPhone } from "../../foundation/display/deviceClasses";
import { appStore } from "../state/store";
import { playerTitle } from "../../catalog/displayTitles";
import { baseTexts } from "../../i18n/base";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { gateWaitStore } from "../../household/playbackGates";
import { whatIsPlayingText } from "../../household/engine/presence";
import { sharingTexts } from "../../player/sharing/sharingTexts";
import { answerWatchHere, watchHereStore } from "../../player/sharing/watchHere";
import { syncStore } from "../../household/syncStore";
import { viewerDataOf } from "../../household/sync/recordKeys";
import { liveViewers, maxViewers } from "../../household/viewers";
import "../../player/sharing/sharingGate";

const switchNoticeTime = 8_000;
const STOPPING_FOCUS_DELAY_MS = 60;
const STARTING_HIDDEN_MS = 500;

export function HouseholdSwitchNotice() {
  const switched = syncStore((s) => s.switched);
  const t = mainTexts(appStore((s) => s.locale));
  const phone = useIsPhone();
  useEffect(() => {
    if (!switched) return;
    const timer = setTimeout(() => syncStore.setState({ switched: null }), switchNoticeTime);
    return () => clearTimeout(timer);
  }, [switched]);
  if (!switched) return null;
  return (
    <div
      role="status"
      data-switch-notice=""
      className={
        "pointer-events-none fixed z-50 flex items-center gap-3 rounded-lg border border-line-strong bg-surface-2 px-4 py-3 text-ink shadow-lg " +
        (phone ? "bottom-24 left-4 right-4" : "bottom-16 right-6 max-w-md")
      }
    >
      <RefreshCw aria-hidden="true" className="h-5 w-5 shrink-0" />
      <span>{fillText(t.syncSwitched, { device: switched.device, name: switched.name })}</span>
    </div>
  );
}

/** Whether a viewer holds anything of its own on this device. */
function hasViewerData(state: Parameters<typeof viewerDataOf>[0], id: string): boolean {
  const data = viewerDataOf(state, id);
  if (!data) return false;
  return Object.values(data).some((value) =>
    Array.isArray(value)
      ? value.length > 0
      : typeof value === "object" && value !== null
        ? Object.keys(value).length > 0
        : typeof value === "string" || (typeof value === "number" && value > 0),
  );
}

/** A viewer with data here that the five-viewer limit pushed out is never dropped silently. */
export function HouseholdViewerNotice() {
  const [left, setLeft] = useState<string | null>(null);
  const locale = appStore((s) => s.locale);
  const phone = useIsPhone();
  useEffect(
    () =>
      appStore.subscribe((state, previous) => {
        if (state.viewers === previous.viewers) return;
        if (liveViewers(state.viewers).length < maxViewers) return;
        const gone = liveViewers(previous.viewers).find(
          (v) => !state.viewers.some((kept) => kept.id === v.id),
        );
        if (gone && hasViewerData(previous, gone.id)) setLeft(gone.name);
      }),
    [],
  );
  useEffect(() => {
    if (left === null) return;
    const timer = setTimeout(() => setLeft(null), switchNoticeTime);
    return () => clearTimeout(timer);
  }, [left]);
  if (left === null) return null;
  return (
    <div
      role="status"
      data-viewer-left-notice=""
      className={
        "pointer-events-none fixed z-50 rounded-lg border border-line-strong bg-surface-2 px-4 py-3 text-ink shadow-lg " +
        (phone ? "bottom-24 left-4 right-4" : "bottom-16 right-6 max-w-md")
      }
    >
      {fillText(mainTexts(locale).syncViewerLeft, { name: left })}
    </div>
  );
}

export function WatchHereDialog() {
  const asking = watchHereStore((s) => s.asking);
  const locale = appStore((s) => s.locale);
  const stopping = asking?.stopping ?? false;
  useEffect(() => {
    if (!stopping) return;
    const timer = setTimeout(() => {
      document.querySelector<HTMLElement>("[data-watch-here-cancel]")?.focus();
    }, STOPPING_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [stopping]);
  if (!asking) return null;
  const texts = sharingTexts(locale);
  const base = baseTexts(locale);
  const shown = whatIsPlayingText(asking, base.nav);
  const busy = fillText(texts.busy, { device: asking.name, what: shown ? ` (${shown})` : "" });
  return (
    <Modal
      open
      bare
      label={busy}
      onClose={() => answerWatchHere(false)}
      initialFocus="[data-watch-here-yes]"
    >
      <div className="flex flex-col gap-5" data-watch-here="">
        <p className="text-lg">{busy}</p>
        {stopping ? (
          <p role="status" className="text-ink-soft" data-watch-here-stopping="">
            {fillText(texts.stopping, { device: asking.name })}
          </p>
        ) : null}
        <div className="flex justify-end gap-3">
          {stopping ? null : (
            <Button type="button" data-watch-here-yes="" onClick={() => answerWatchHere(true)}>
              {texts.watchHere}
            </Button>
          )}
          <Button
            type="button"
            variant="outline"
            data-watch-here-cancel=""
            onClick={() => answerWatchHere(false)}
          >
            {mainTexts(locale).cancel}
          </Button>
        </div>
      </div>
    </Modal>
  );
}

export function PlaybackStartingDialog() {
  const waiting = gateWaitStore((s) => s.waiting);
  const hasUrl = appStore((s) => Boolean(s.player.url));
  const asking = watchHereStore((s) => s.asking !== null);
  const open = waiting && hasUrl && !asking;
  return open ? <StartingDialog /> : null;
}

function StartingDialog() {
  const locale = appStore((s) => s.locale);
  const title = appStore((s) => playerTitle(s.player));
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setVisible(true), STARTING_HIDDEN_MS);
    return () => clearTimeout(timer);
  }, []);
  const t = mainTexts(locale);
  const stop = () => appStore.getState().stopPlayback();
  return (
    <Modal
      open
      bare
      label={t.loading}
      onClose={stop}
      initialFocus="[data-starting-cancel]"
      className={"border-0 bg-transparent backdrop:bg-transparent " + (visible ? "" : "opacity-0")}
    >
      <div className="flex flex-col items-center gap-4 text-center" data-playback-starting="">
        {title ? <p className="text-xl font-semibold">{title}</p> : null}
        <p role="status" className="text-ink-soft">
          {t.loading}
        </p>
        <Button type="button" data-starting-cancel="" onClick={stop}>
          {t.cancel}
        </Button>
      </div>
    </Modal>
  );
}
