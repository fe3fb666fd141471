// A page for browser tests of the home screen over the loopback provider: ?base=<provider
// address> sets the subscription and loads its lists (?lists=0 keeps them empty, ?source=none
// starts without one); window.home reaches the central state.
import { createRoot } from "react-dom/client";
import "../../../foundation/index.css";
import { appStore } from "../../../household/state/store";
import { setCatalogClientOptions } from "../../../catalog/pipeline/clientOptions";
import type { Category, LiveStream, Movie, Series } from "../../../catalog/types";
import { XtreamClient } from "../../../catalog/xtream/client";
import { HomeScreen } from "../HomeScreen";

let profilesOpened = 0;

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
  appStore.setState({ locale: "en", playbackPreference: "integrated" });
  if (params.get("source") !== "none") {
    appStore.setState({ source: "xtream", profiles: [profile], activeProfileId: profile.id });
  }
  if (base && params.get("lists") !== "0") {
    const client = new XtreamClient(base, "user", "pass", { fetch: (i, o) => fetch(i, o) });
    const [movies, movieCategories, series, seriesCategories, live, liveCategories] =
      await Promise.all([
        client.list("get_vod_streams"),
        client.list("get_vod_categories"),
        client.list("get_series"),
        client.list("get_series_categories"),
        client.list("get_live_streams"),
        client.list("get_live_categories"),
      ]);
    appStore.setState({
      movies: movies as Movie[],
      movieCategories: movieCategories as Category[],
      series: series as Series[],
      seriesCategories: seriesCategories as Category[],
      liveStreams: live as LiveStream[],
      liveCategories: liveCategories as Category[],
    });
  }
  Object.assign(window, {
    home: { appStore, profilesOpened: () => profilesOpened },
  });
  createRoot(document.getElementById("root")!).render(
    <HomeScreen onProfiles={() => profilesOpened++} />,
  );
  document.body.dataset.ready = "";
}

void start();
