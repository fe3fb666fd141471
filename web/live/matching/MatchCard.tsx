// The card that tells a live programme is also in the catalogue, and opens its page.
import { Clapperboard, Film, Play } from "lucide-react";
import { appStore } from "../../household/state/store";
import { cn } from "../../foundation/components/cn";
import type { ProgrammeMatch } from "./matchProgramme";
import { matchTexts } from "../../library/details/matchTexts";

/** A film that started this long ago is offered from its start. */
const STARTED_FILM_S = 180;

interface MatchCardProps {
  match: ProgrammeMatch;
  label: string;
  /** Seconds since the programme started. */
  startedAgo: number;
  onOpen?: () => void;
  hint?: string;
}

function posterOf(match: ProgrammeMatch): string | undefined {
  if (match.kind === "series") return match.series.cover || undefined;
  return match.movie.stream_icon || match.entry.find((m) => m.stream_icon)?.stream_icon;
}

function Pill({ primary, children }: { primary: boolean; children: React.ReactNode }) {
  return (
    <span
      data-match-pill={primary ? "primary" : ""}
      className={cn(
        "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-semibold",
        primary ? "bg-brand text-deep" : "border border-ink/35 text-ink-soft",
      )}
    >
      {children}
    </span>
  );
}

export function MatchCard({ match, label, startedAgo, onOpen, hint }: MatchCardProps) {
  const texts = matchTexts(appStore((s) => s.locale));
  const started = match.kind === "film" && startedAgo >= STARTED_FILM_S;
  const poster = posterOf(match);
  const Icon = match.kind === "film" ? Film : Clapperboard;
  const body = (
    <>
      <span className="flex h-16 w-12 shrink-0 items-center justify-center overflow-hidden rounded bg-surface-3">
        {poster ? (
          <img src={poster} alt="" className="h-full w-full object-cover" />
        ) : (
          <Icon aria-hidden="true" className="h-6 w-6 text-ink-soft" />
        )}
      </span>
      <span className="flex min-w-0 flex-col gap-1 text-left">
        <span className="font-semibold">
          {started ? texts.started : match.kind === "film" ? texts.also : texts.episode}
        </span>
        <span className="line-clamp-2 text-sm text-ink-soft">
          {started ? texts.startedMore : match.title}
        </span>
        <span className="flex flex-wrap gap-1">
          {started && (
            <Pill primary>
              <Play aria-hidden="true" className="h-3 w-3" />
              {texts.fromStartShort}
            </Pill>
          )}
          {(!started || !onOpen) && <Pill primary={!started}>{texts.page}</Pill>}
        </span>
        {hint && <span className="text-xs text-ink-soft">{hint}</span>}
      </span>
    </>
  );
  const className = "flex items-start gap-3 rounded-lg bg-surface-3/60 p-2";
  return onOpen ? (
    <button
      type="button"
      data-match-card=""
      aria-label={label}
      onClick={onOpen}
      className={cn(className, "focus:bg-surface-3")}
    >
      {body}
    </button>
  ) : (
    <div data-match-card="" className={className}>
      {body}
    </div>
  );
}
