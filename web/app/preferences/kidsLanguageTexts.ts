// What a kids profile sees instead of the category-language picker.
import { moduleTexts } from "../../i18n/moduleTexts";

export const kidsLanguageTexts = moduleTexts({
  fr: {
    shownLanguages: "Langues affichées : {languages}",
    kidsLanguages: "Seul un profil adulte peut changer les langues des catégories.",
  },
  de: {
    shownLanguages: "Angezeigte Sprachen: {languages}",
    kidsLanguages: "Nur ein Erwachsenenprofil kann die Sprachen der Kategorien ändern.",
  },
  en: {
    shownLanguages: "Languages shown: {languages}",
    kidsLanguages: "Only an adult profile can change the category languages.",
  },
  it: {
    shownLanguages: "Lingue mostrate: {languages}",
    kidsLanguages: "Solo un profilo adulto può cambiare le lingue delle categorie.",
  },
});
