// English series-and-controls texts: same keys, same order as the French table.
import type { SeriesControlsTexts } from "./fr";

export const SERIES_CONTROLS_TEXTS_EN: SeriesControlsTexts = {
  series: {
    season: "Season",
    episode: "Episode",
    specials: "Specials",
    loading: "Loading episodes…",
    error: "Unable to load episodes. Try again or check your connection.",
    noEpisodes: "No episodes available.",
  },
  controls: {
    fullscreen: "Fullscreen (F11)",
    exitFullscreen: "Exit fullscreen (F11)",
    fullscreenError: "Fullscreen is unavailable. Please try again.",
    close: "Close (Esc)",
  },
};
