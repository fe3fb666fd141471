// A page for browser tests of the search: the search view over lists served beside it.
import { createRoot } from "react-dom/client";
import "../../../foundation/index.css";
import { appStore } from "../../../household/state/store";
import { catalogLoadStore } from "../../../catalog/pipeline/catalogLoadStore";
import { SearchPage } from "../../SearchPage";
import { builtLiveSearchIndex, builtMovieSearchIndex } from "../kindIndexes";
import { recentSearchStore } from "../recentSearches";
import { searchStore } from "../searchStore";

const read = async (name: string) => (await fetch(`/lists/${name}.json`)).json();

async function start() {
  const params = new URLSearchParams(location.search);
  appStore.setState({ locale: "en", view: "search", source: "xtream" });
  if (params.has("playing")) appStore.getState().setPlayer({ url: "http://127.0.0.1:9/live.ts" });
  const [live, liveCategories, movies, movieCategories, series, seriesCategories] =
    await Promise.all(
      ["live", "live-categories", "movies", "movies-categories", "series", "series-categories"].map(
        read,
      ),
    );
  appStore.setState({ liveStreams: live, liveCategories, movieCategories, seriesCategories });
  if (!params.has("loading")) appStore.setState({ movies, series });
  else
    catalogLoadStore.setState({ movies: { ...catalogLoadStore.getState().movies, loading: true } });
  Object.assign(window, {
    search: {
      appStore,
      searchStore,
      recentSearchStore,
      built: () => ({
        live: !!builtLiveSearchIndex(appStore.getState().liveStreams),
        movies: !!builtMovieSearchIndex(
          appStore.getState().movies,
          appStore.getState().movieCategories,
        ),
      }),
    },
  });
  createRoot(document.getElementById("root")!).render(<SearchPage />);
}

void start();
