// The catalogue match of what runs now on a channel, looked at again every minute.
import { useEffect, useMemo, useState } from "react";
import { appStore } from "../../household/state/store";
import { currentProgramme } from "../../catalog/guide/catchUp";
import { matchProgramme, type ProgrammeMatch } from "./matchProgramme";
import { matchTexts } from "../../library/details/matchTexts";
import { useMatchFilters } from "./useMatchFilters";
import { useTitleIndexes } from "./useTitleIndexes";

const MATCH_RECHECK_MS = 60_000;

export interface CurrentMatch {
  match: ProgrammeMatch;
  out: ReadonlySet<string>;
  label: string;
}

function matchLabel(locale: string, match: ProgrammeMatch): string {
  return matchTexts.text(locale, match.kind, { title: match.title });
}

export function useProgrammeMatch(
  channelId: number | string | null | undefined,
): CurrentMatch | undefined {
  const on = channelId !== undefined && channelId !== null;
  const indexes = useTitleIndexes(on, channelId);
  const { filters, out } = useMatchFilters();
  const locale = appStore((s) => s.locale);
  const events = appStore((s) => (on ? s.epgData[String(channelId)]?.events : undefined));
  const [now, setNow] = useState(() => Date.now() / 1000);

  useEffect(() => {
    if (!on) return;
    setNow(Date.now() / 1000);
    const timer = setInterval(() => setNow(Date.now() / 1000), MATCH_RECHECK_MS);
    return () => clearInterval(timer);
  }, [on, channelId]);

  const programme = on ? currentProgramme(events, now) : undefined;
  const match = useMemo(
    () => (programme && indexes ? matchProgramme(programme, indexes, filters) : undefined),
    [programme, indexes, filters],
  );
  return useMemo(
    () => (match ? { match, out, label: matchLabel(locale, match) } : undefined),
    [match, out, locale],
  );
}
