// French series-and-controls texts: the reference table whose shape types the other three.
import type { TextShape } from "../types";

export const SERIES_CONTROLS_TEXTS_FR = {
  series: {
    season: "Saison",
    episode: "Épisode",
    specials: "Épisodes spéciaux",
    loading: "Chargement des épisodes…",
    error: "Impossible de charger les épisodes. Réessayez ou vérifiez votre connexion.",
    noEpisodes: "Aucun épisode disponible.",
  },
  controls: {
    fullscreen: "Plein écran (F11)",
    exitFullscreen: "Quitter le plein écran (F11)",
    fullscreenError: "Le mode plein écran est indisponible. Réessayez.",
    close: "Fermer (Échap)",
  },
};

export type SeriesControlsTexts = TextShape<typeof SERIES_CONTROLS_TEXTS_FR>;
