// The mark of a series with something new, on the home page's cards and the catalogue's tiles.
import { moduleTexts } from "../../i18n/moduleTexts";

export const newsTexts = moduleTexts({
  fr: { episode: "Nouvel épisode", season: "Nouvelle saison" },
  de: { episode: "Neue Folge", season: "Neue Staffel" },
  en: { episode: "New episode", season: "New season" },
  it: { episode: "Nuovo episodio", season: "Nuova stagione" },
});
