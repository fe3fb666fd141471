// A trailer inside the program: YouTube's privacy-enhanced player in a frame that never takes
// the focus, driven through its message interface from a remote-control bar of our own.
import { useCallback, useEffect, useRef, useState } from "react";
import { FastForward, LoaderCircle, Pause, Play, Rewind, X } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { isPhone } from "../../foundation/display/deviceClasses";
import { isAndroidShell } from "../../foundation/native/environment";
import { isBackKey } from "../../foundation/navigation/keys";
import { appStore } from "../../household/state/store";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { nativePlayer } from "../../foundation/native/nativePlayer";
import {
  CAPTIONS_OFF_COMMANDS,
  commandMessage,
  LISTENING_MESSAGE,
  readTrailerMessage,
  type TrailerCommand,
} from "./frameMessages";
import { openTrailerOutside } from "./openTrailerOutside";
import {
  acceptedTrailerOrigins,
  isTrailerAddress,
  trailerEmbedUrl,
  youtubeEmbedOrigin,
} from "./trailerAddress";

const TRAILER_START_TIMEOUT_MS = 10_000;
const TRAILER_HINT_MS = 4000;
const CAPTIONS_OFF_INTERVAL_MS = 1000;
const SEEK_STEP_S = 10;

const KEY = "[data-trailer-key]";

/**
 * On an Android phone the native player's layer is hidden while the trailer shows. No Android
 * host exists on these machines: the call goes to the plugin's binding and its failure is ignored.
 */
export function hideNativeLayer(keepFullscreen: boolean, onPhone = isAndroidShell && isPhone()) {
  if (!onPhone) return;
  nativePlayer
    .setLayout({ mode: "hidden", ...(keepFullscreen && { keepFullscreen }) })
    .catch(() => {});
}

interface TrailerPlayerProps {
  url: string;
  onClose: () => void;
}

export function TrailerPlayer({ url, onClose }: TrailerPlayerProps) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const close = seriesControlsTexts(locale).controls.close;
  const embed = isTrailerAddress(url) ? trailerEmbedUrl(url, locale, window.location.origin) : null;
  const frame = useRef<HTMLIFrameElement>(null);
  const page = useRef<HTMLDivElement>(null);
  const time = useRef(0);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const [started, setStarted] = useState(false);
  // Without a network the frame would only show the web view's blank error page.
  const [failed, setFailed] = useState(() => embed === null || navigator.onLine === false);
  const [playing, setPlaying] = useState(true);
  const [shown, setShown] = useState(true);
  const [inputs, setInputs] = useState(0);
  const [noApp, setNoApp] = useState(false);
  const shownRef = useRef(shown);
  shownRef.current = shown;

  // Addressed to the embed host only: a frame that went elsewhere receives nothing.
  const post = useCallback((text: string) => {
    frame.current?.contentWindow?.postMessage(text, youtubeEmbedOrigin());
  }, []);
  const command = useCallback(
    (func: TrailerCommand, args: unknown[] = []) => post(commandMessage(func, args)),
    [post],
  );
  const captionsOff = useCallback(() => {
    for (const [func, args] of CAPTIONS_OFF_COMMANDS) command(func, args);
  }, [command]);

  useEffect(() => {
    hideNativeLayer(true);
    return () => hideNativeLayer(false);
  }, []);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      const report = readTrailerMessage(
        event,
        frame.current?.contentWindow,
        acceptedTrailerOrigins(),
      );
      if (!report) return;
      if (report.error) setFailed(true);
      if (report.time !== undefined) time.current = report.time;
      const state = report.state;
      if (state === 1 || state === 3) {
        captionsOff();
        setStarted(true);
      }
      if (state === 0) closeRef.current();
      if (state === 1) setPlaying(true);
      if (state === 2) setPlaying(false);
    };
    window.addEventListener("message", onMessage);
    return () => window.removeEventListener("message", onMessage);
  }, [captionsOff]);

  useEffect(() => {
    if (started || failed) return;
    const fail = () => setFailed(true);
    const timer = window.setTimeout(fail, TRAILER_START_TIMEOUT_MS);
    window.addEventListener("offline", fail);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("offline", fail);
    };
  }, [started, failed]);

  useEffect(() => {
    if (!started || failed) return;
    const timer = window.setInterval(captionsOff, CAPTIONS_OFF_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [started, failed, captionsOff]);

  useEffect(() => {
    if (!shown || failed || !playing) return;
    const timer = window.setTimeout(() => setShown(false), TRAILER_HINT_MS);
    return () => clearTimeout(timer);
  }, [shown, failed, playing, inputs]);

  // Every input shows the bar; a key that finds it hidden only reveals it, Back excepted.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const hidden = !shownRef.current;
      setShown(true);
      setInputs((n) => n + 1);
      if (hidden && !isBackKey(event)) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    const onPointer = () => {
      setShown(true);
      setInputs((n) => n + 1);
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("pointerdown", onPointer, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("pointerdown", onPointer, true);
    };
  }, []);

  // The frame must never keep the focus: the remote could not reach the bar again.
  useEffect(() => {
    let check = 0;
    const onBlur = () => {
      check = window.setTimeout(() => {
        if (frame.current && document.activeElement === frame.current)
          page.current?.querySelector<HTMLElement>(KEY)?.focus();
      }, 0);
    };
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("blur", onBlur);
      clearTimeout(check);
    };
  }, []);

  useEffect(() => {
    if (failed && embed !== null)
      page.current?.querySelector<HTMLElement>("[data-trailer-youtube]")?.focus();
  }, [failed, embed]);

  const seek = (delta: number) => {
    time.current = Math.max(0, time.current + delta);
    command("seekTo", [time.current, true]);
  };
  const togglePlay = () => {
    command(playing ? "pauseVideo" : "playVideo");
    setPlaying(!playing);
  };
  const openOutside = async () => {
    if (await openTrailerOutside(url)) onClose();
    else setNoApp(true);
  };

  return (
    <Modal
      open
      bare
      label={texts.trailer}
      onClose={onClose}
      initialFocus={embed ? "[data-trailer-play]" : "[data-trailer-youtube]"}
      className="h-[100dvh] max-h-none w-screen max-w-none rounded-none border-0 bg-black p-0"
    >
      <div ref={page} className="relative h-full w-full" data-trailer-page>
        {embed && !failed ? (
          <iframe
            ref={frame}
            src={embed}
            title={texts.trailer}
            tabIndex={-1}
            allow="autoplay; encrypted-media; picture-in-picture"
            // What the embedded player needs to play and be driven; nothing to reach the page
            // (no top navigation, no pop-ups, no forms).
            sandbox="allow-scripts allow-same-origin allow-presentation"
            referrerPolicy="strict-origin-when-cross-origin"
            onLoad={() => post(LISTENING_MESSAGE)}
            className={`pointer-events-none absolute inset-0 h-full w-full border-0 ${started ? "" : "opacity-0"}`}
            data-trailer-frame
          />
        ) : null}
        {/* Until the player reports that it plays, the page stays black with a spinner: an
            error page in the frame would be a blank white screen. */}
        {embed && !failed && !started ? (
          <div
            data-trailer-waiting=""
            aria-busy="true"
            className="absolute inset-0 flex items-center justify-center"
          >
            <LoaderCircle aria-hidden="true" className="h-12 w-12 animate-spin text-ink-soft" />
          </div>
        ) : null}
        {failed ? (
          <div
            role="alert"
            className="absolute inset-0 flex flex-col items-center justify-center gap-6 text-center"
          >
            <p className="text-2xl text-ink">{noApp ? texts.trailerNoApp : texts.trailerFailed}</p>
            <div className="flex gap-3">
              <Button data-trailer-youtube data-trailer-key onClick={() => void openOutside()}>
                {texts.trailerYouTube}
              </Button>
              <Button variant="secondary" data-trailer-key onClick={onClose}>
                <X aria-hidden="true" className="h-5 w-5" />
                {close}
              </Button>
            </div>
          </div>
        ) : (
          <div
            data-trailer-bar
            data-shown={shown ? "" : undefined}
            className={`absolute inset-x-0 bottom-0 flex justify-center gap-4 bg-gradient-to-t from-black/80 to-transparent p-10 transition-opacity ${shown ? "opacity-100" : "pointer-events-none opacity-0"}`}
          >
            <Button
              size="icon-lg"
              data-trailer-key
              aria-label={texts.seekBack}
              onClick={() => seek(-SEEK_STEP_S)}
            >
              <Rewind aria-hidden="true" className="h-6 w-6" />
            </Button>
            <Button
              size="icon-lg"
              data-trailer-key
              data-trailer-play
              aria-label={playing ? texts.pause : texts.play}
              onClick={togglePlay}
            >
              {playing ? (
                <Pause aria-hidden="true" className="h-6 w-6" />
              ) : (
                <Play aria-hidden="true" className="h-6 w-6" />
              )}
            </Button>
            <Button
              size="icon-lg"
              data-trailer-key
              aria-label={texts.seekForward}
              onClick={() => seek(SEEK_STEP_S)}
            >
              <FastForward aria-hidden="true" className="h-6 w-6" />
            </Button>
            <Button size="icon-lg" data-trailer-key aria-label={close} onClick={onClose}>
              <X aria-hidden="true" className="h-6 w-6" />
            </Button>
          </div>
        )}
      </div>
    </Modal>
  );
}
