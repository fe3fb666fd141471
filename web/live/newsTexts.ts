// Labels of series with a new episode or a new season.
import { moduleTexts } from "../i18n/moduleTexts";

export const newsTexts = moduleTexts({
  fr: { episode: "Nouvel épisode", season: "Nouvelle saison" },
  de: { episode: "Neue Folge", season: "Neue Staffel" },
  en: { episode: "New episode", season: "New season" },
  it: { episode: "Nuovo episodio", season: "Nuova stagione" },
});
