// The film or series page of a programme's match, over the channel list or over the player:
// one store says which host shows it, so the page never opens twice.
import { useEffect, type ComponentType } from "react";
import { create } from "zustand";
import { appStore } from "../../household/state/store";
import type { Movie } from "../../catalog/types";
import { TitlePagesProvider } from "../../library/details/TitlePagesProvider";
import { MovieDetail } from "../../library/film/MovieDetail";
import { SeriesDetail } from "../../library/series/SeriesDetail";
import type { CurrentMatch } from "./useProgrammeMatch";

type MatchHost = "list" | "player";

/** On the page's root while a match page is over the player: where the video is drawn natively
 * (the Android host; not this desktop build) the style sheet then keeps open dialogs visible. */
export const CATALOGUE_OVER_PLAYER_CLASS = "catalogue-over-player";

interface DetailOverlayState {
  open: CurrentMatch | null;
  over: MatchHost;
}

export const detailOverlayStore = create<DetailOverlayState>()(() => ({
  open: null,
  over: "list",
}));

/** The integrated player shows a live channel full screen. */
function liveFullScreen(): boolean {
  const p = appStore.getState().player;
  return p.mode === "integrated" && p.channelId !== undefined && !p.replay && !p.minimized;
}

export function openMatchDetail(value: CurrentMatch): void {
  detailOverlayStore.setState({ open: value, over: liveFullScreen() ? "player" : "list" });
}

function closeMatchDetail(): void {
  detailOverlayStore.setState({ open: null });
}

interface FilmPageProps {
  movie: Movie;
  entry?: readonly Movie[];
  out?: ReadonlySet<string>;
  fromStart?: boolean;
  onClose: () => void;
}

// The film page's own inputs; typed here so that this host reads the page as it is built.
const FilmPage = MovieDetail as unknown as ComponentType<FilmPageProps>;

export function MatchDetailOverlay({ over }: { over: MatchHost }) {
  const open = detailOverlayStore((s) => (s.over === over ? s.open : null));

  // A host that goes away takes its open page with it.
  useEffect(
    () => () => {
      const s = detailOverlayStore.getState();
      if (s.over === over && s.open) closeMatchDetail();
    },
    [over],
  );

  const overPlayer = over === "player" && open !== null;
  useEffect(() => {
    if (!overPlayer) return;
    const root = document.documentElement;
    root.classList.add(CATALOGUE_OVER_PLAYER_CLASS);
    return () => root.classList.remove(CATALOGUE_OVER_PLAYER_CLASS);
  }, [overPlayer]);

  if (!open) return null;
  const { match, out } = open;
  return (
    <TitlePagesProvider>
      {match.kind === "series" ? (
        <SeriesDetail series={match.series} onClose={closeMatchDetail} />
      ) : (
        <FilmPage
          movie={match.movie}
          entry={match.entry}
          out={out}
          fromStart
          onClose={closeMatchDetail}
        />
      )}
    </TitlePagesProvider>
  );
}
