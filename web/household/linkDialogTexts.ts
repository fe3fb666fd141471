// Texts of the link dialogs while the household service is not part of this build.
import { moduleTexts } from "../i18n/moduleTexts";

export const linkDialogTexts = moduleTexts({
  fr: {
    unavailable:
      "Relier des appareils nécessite le service du foyer, qui n’est pas encore disponible sur cet appareil.",
    close: "Fermer",
  },
  de: {
    unavailable:
      "Zum Verbinden von Geräten wird der Haushaltsdienst benötigt, der auf diesem Gerät noch nicht verfügbar ist.",
    close: "Schließen",
  },
  en: {
    unavailable:
      "Linking devices needs the household service, which is not available on this device yet.",
    close: "Close",
  },
  it: {
    unavailable:
      "Per collegare i dispositivi serve il servizio della famiglia, non ancora disponibile su questo dispositivo.",
    close: "Chiudi",
  },
});
