// Announcements of a list's start and end.
import { moduleTexts } from "../../i18n/moduleTexts";

export const listEdgeTexts = moduleTexts({
  fr: { listStart: "Début de la liste", listEnd: "Fin de la liste" },
  de: { listStart: "Anfang der Liste", listEnd: "Ende der Liste" },
  en: { listStart: "Start of the list", listEnd: "End of the list" },
  it: { listStart: "Inizio dell’elenco", listEnd: "Fine dell’elenco" },
});
