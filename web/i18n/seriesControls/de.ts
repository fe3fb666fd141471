// German series-and-controls texts: same keys, same order as the French table.
import type { SeriesControlsTexts } from "./fr";

export const SERIES_CONTROLS_TEXTS_DE: SeriesControlsTexts = {
  series: {
    season: "Staffel",
    episode: "Folge",
    specials: "Spezialfolgen",
    loading: "Folgen werden geladen…",
    error:
      "Folgen konnten nicht geladen werden. Bitte erneut versuchen oder die Verbindung prüfen.",
    noEpisodes: "Keine Folgen verfügbar.",
  },
  controls: {
    fullscreen: "Vollbild (F11)",
    exitFullscreen: "Vollbild verlassen (F11)",
    fullscreenError: "Vollbild ist nicht verfügbar. Bitte erneut versuchen.",
    close: "Schließen (Esc)",
  },
};
