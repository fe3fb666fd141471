// The detail pages' Movie Database lookup. Without an id it waits for the provider's info
// (which may bring one) for up to 1.2 s; the ready flag or an id starts it at once.
import { useEffect, useRef, useState } from "react";
import { appStore } from "../../household/state/store";
import { tmdbAvailable } from "../../catalog/tmdb";
import { tmdbDetails } from "./tmdbLookups";
import type { TmdbDetails, TmdbKind, TmdbQuery } from "./tmdbTypes";

const TMDB_START_DELAY_MS = 1200;

const part = (value: unknown) => (value === undefined || value === null ? "" : String(value));

/** Null without a query, without the service or when it found nothing; undefined while waiting. */
export function useTmdbDetails(
  kind: TmdbKind,
  query: TmdbQuery | null | undefined,
  ready: boolean,
): TmdbDetails | null | undefined {
  const locale = appStore((s) => s.locale);
  const available = tmdbAvailable();
  const key = query ? `${kind}|${part(query.id)}|${query.title}|${part(query.year)}|${locale}` : "";
  const latest = useRef(query);
  latest.current = query;
  const [answer, setAnswer] = useState<{ key: string; details: TmdbDetails | null }>();

  useEffect(() => {
    const asked = latest.current;
    if (!asked || !available) return;
    let live = true;
    const start = () => {
      void tmdbDetails(kind, asked, locale).then((details) => {
        if (live) setAnswer({ key, details });
      });
    };
    const hasId = asked.id !== undefined && asked.id !== null && asked.id !== "";
    let timer: ReturnType<typeof setTimeout> | undefined;
    if (hasId || ready) start();
    else timer = setTimeout(start, TMDB_START_DELAY_MS);
    return () => {
      live = false;
      if (timer !== undefined) clearTimeout(timer);
    };
    // The key holds everything of the query that matters.
  }, [key, ready, available]);

  if (!query || !available) return null;
  return answer?.key === key ? answer.details : undefined;
}
