// The "next episode" card with its ten-second countdown. While the still-watching question
// is asked the countdown may reach 0, but the episode only starts once someone answers.
import { useEffect, useRef, useState } from "react";
import { useOverlayFocus } from "../foundation/navigation/useOverlayFocus";
import { appStore } from "../household/state/store";
import { episodeDisplayTitle } from "../catalog/displayTitles";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { stillWatchingStore } from "./stillWatching";

const NEXT_EPISODE_COUNTDOWN_S = 10;

interface NextEpisodePromptProps {
  title: string;
  onPlay: () => void;
  onClose: () => void;
  onCredits?: () => void;
}

export function NextEpisodePrompt({ title, onPlay, onClose, onCredits }: NextEpisodePromptProps) {
  const t = mainTexts(appStore((s) => s.locale));
  const asking = stillWatchingStore((s) => s.asking !== null);
  const [left, setLeft] = useState(NEXT_EPISODE_COUNTDOWN_S);
  const first = useRef<HTMLButtonElement>(null);
  const box = useRef<HTMLDivElement>(null);
  useOverlayFocus(box);
  const played = useRef(false);
  const play = useRef(onPlay);
  play.current = onPlay;

  useEffect(() => {
    first.current?.focus({ preventScroll: true });
    const timer = setInterval(() => setLeft((n) => n - 1), 1000);
    return () => clearInterval(timer);
  }, []);

  useEffect(() => {
    if (left > 0 || asking || played.current) return;
    played.current = true;
    play.current();
  }, [left, asking]);

  const shown = Math.max(0, left);
  return (
    <div
      ref={box}
      role="dialog"
      aria-label={t.nextEpisode}
      data-overlay=""
      data-next-episode=""
      className="pointer-events-auto absolute bottom-8 right-8 z-40 w-[min(26rem,90vw)] rounded-lg border border-line-strong bg-surface-2/95 p-5 text-ink shadow-xl"
    >
      <p className="text-sm font-semibold uppercase text-ink-soft">{t.nextEpisode}</p>
      <p className="mt-1 line-clamp-2 text-lg font-semibold">{episodeDisplayTitle(title)}</p>
      <div className="mt-3 h-1 w-full overflow-hidden rounded bg-ink/15">
        <div
          className="h-full bg-ink transition-[width] duration-1000 ease-linear"
          style={{ width: `${(shown / NEXT_EPISODE_COUNTDOWN_S) * 100}%` }}
        />
      </div>
      <div className="mt-4 flex gap-3">
        <button
          ref={first}
          type="button"
          data-next-play=""
          onClick={onPlay}
          className="rounded-md bg-ink/15 px-4 py-2 font-semibold hover:bg-ink/25 focus-visible:bg-ink focus-visible:text-on-focus"
        >
          {fillText(t.playNow, { n: shown })}
        </button>
        <button
          type="button"
          data-next-other={onCredits ? "credits" : "close"}
          onClick={onCredits ?? onClose}
          className="rounded-md px-4 py-2 font-semibold text-ink-soft hover:bg-ink/10 focus-visible:bg-ink focus-visible:text-on-focus"
        >
          {onCredits ? t.watchCredits : t.closePlayer}
        </button>
      </div>
    </div>
  );
}
