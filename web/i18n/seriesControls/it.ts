// Italian series-and-controls texts: same keys, same order as the French table.
import type { SeriesControlsTexts } from "./fr";

export const SERIES_CONTROLS_TEXTS_IT: SeriesControlsTexts = {
  series: {
    season: "Stagione",
    episode: "Episodio",
    specials: "Episodi speciali",
    loading: "Caricamento degli episodi…",
    error: "Impossibile caricare gli episodi. Riprova o controlla la connessione.",
    noEpisodes: "Nessun episodio disponibile.",
  },
  controls: {
    fullscreen: "Schermo intero (F11)",
    exitFullscreen: "Esci dallo schermo intero (F11)",
    fullscreenError: "La modalità a schermo intero non è disponibile. Riprova.",
    close: "Chiudi (Esc)",
  },
};
