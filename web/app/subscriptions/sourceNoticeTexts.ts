// The notice that the program brings no content of its own.
import { moduleTexts } from "../../i18n/moduleTexts";

export const sourceNoticeTexts = moduleTexts({
  fr: {
    notice:
      "ZibTV ne fournit aucune chaîne ni aucun contenu : saisissez un abonnement IPTV ou une liste que vous avez déjà.",
  },
  de: {
    notice:
      "ZibTV liefert keine Sender und keine Inhalte: Geben Sie ein IPTV-Abonnement oder eine Liste ein, die Sie bereits haben.",
  },
  en: {
    notice:
      "ZibTV provides no channels or other content: enter an IPTV subscription or list that you already have.",
  },
  it: {
    notice:
      "ZibTV non fornisce canali né altri contenuti: inserisci un abbonamento IPTV o una lista che possiedi già.",
  },
});
