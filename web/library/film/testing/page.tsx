// A page for browser tests of the film and episodes pages over the loopback provider:
// ?base=<provider address> sets the subscription; window.film opens the pages.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import "../../../foundation/index.css";
import { appStore } from "../../../household/state/store";
import { setCatalogClientOptions } from "../../../catalog/pipeline/clientOptions";
import type { Movie, Series } from "../../../catalog/types";
import { XtreamClient } from "../../../catalog/xtream/client";
import { EpisodesPage } from "../../episodes/EpisodesPage";
import { playEpisode } from "../../episodes/playlist";
import { useSeriesInfo } from "../../metadata/useProviderDetails";
import { TitlePagesProvider } from "../../details/TitlePagesProvider";
import { MovieDetail } from "../MovieDetail";

type Open =
  | { kind: "film"; movie: Movie; fromStart: boolean; n: number }
  | { kind: "episodes"; series: Series; n: number }
  | null;

let show: (open: Open) => void = () => {};
let opened = 0;

function Episodes({ series, onClose }: { series: Series; onClose: () => void }) {
  const info = useSeriesInfo(series.series_id);
  return (
    <EpisodesPage
      series={series}
      seasons={info.data?.seasons ?? []}
      loading={info.loading}
      error={info.error ?? null}
      onReload={info.reload}
      poster={series.cover}
      onWatch={(episode) => playEpisode(series, episode, { seasons: info.data?.seasons })}
      onClose={onClose}
    />
  );
}

function Root() {
  const [open, setOpen] = useState<Open>(null);
  show = setOpen;
  return (
    <main className="p-8">
      <button type="button" data-opener className="rounded bg-surface-2 px-4 py-2">
        opener
      </button>
      <TitlePagesProvider>
        {open?.kind === "film" ? (
          <MovieDetail
            key={open.n}
            movie={open.movie}
            fromStart={open.fromStart}
            onClose={() => setOpen(null)}
          />
        ) : null}
      </TitlePagesProvider>
      {open?.kind === "episodes" ? (
        <Episodes key={open.n} series={open.series} onClose={() => setOpen(null)} />
      ) : null}
    </main>
  );
}

async function start() {
  const params = new URLSearchParams(location.search);
  const base = params.get("base") ?? "";
  const profile = {
    id: "p1",
    name: "Loopback",
    baseUrl: base,
    username: "user",
    password: "pass",
    createdAt: 1,
  };
  setCatalogClientOptions({ fetch: (input, init) => fetch(input, init) });
  const client = new XtreamClient(base, "user", "pass", { fetch: (i, o) => fetch(i, o) });
  const [movies, movieCategories, series, seriesCategories] = await Promise.all([
    client.list("get_vod_streams"),
    client.list("get_vod_categories"),
    client.list("get_series"),
    client.list("get_series_categories"),
  ]);
  appStore.setState({
    locale: "en",
    source: "xtream",
    profiles: [profile],
    activeProfileId: profile.id,
    playbackPreference: "integrated",
    movies: movies as Movie[],
    movieCategories: movieCategories as never,
    series: series as Series[],
    seriesCategories: seriesCategories as never,
  });
  const movieById = (id: number) =>
    appStore.getState().movies.find((m) => Number(m.stream_id) === id);
  Object.assign(window, {
    film: {
      appStore,
      open(id: number, options: { fromStart?: boolean } = {}) {
        const movie = movieById(id);
        if (!movie) throw new Error(`no film ${id}`);
        (document.querySelector("[data-opener]") as HTMLElement).focus();
        show({ kind: "film", movie, fromStart: options.fromStart === true, n: ++opened });
      },
      episodes(id: number) {
        const found = appStore.getState().series.find((s) => Number(s.series_id) === id);
        if (!found) throw new Error(`no series ${id}`);
        (document.querySelector("[data-opener]") as HTMLElement).focus();
        show({ kind: "episodes", series: found, n: ++opened });
      },
      close: () => show(null),
      player: () => appStore.getState().player,
    },
  });
  createRoot(document.getElementById("root")!).render(<Root />);
  document.body.dataset.ready = "";
}

void start();
