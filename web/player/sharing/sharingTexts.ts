// Texts of shared playback: the watch-here question, the stop of the other device and the
// retries while the subscription is freed.
import { moduleTexts } from "../../i18n/moduleTexts";

export const sharingTexts = moduleTexts({
  fr: {
    busy: "Votre abonnement est déjà utilisé sur « {device} »{what}. Regarder ici et arrêter là-bas ?",
    watchHere: "Regarder ici",
    stopping: "Arrêt de la lecture sur « {device} »…",
    stopped: "Lecture arrêtée : quelqu’un regarde sur « {device} »",
    freeing: "L’abonnement se libère, nouvel essai…",
  },
  de: {
    busy: "Ihr Abonnement wird bereits auf „{device}“{what} genutzt. Hier schauen und dort beenden?",
    watchHere: "Hier schauen",
    stopping: "Wiedergabe auf „{device}“ wird beendet…",
    stopped: "Wiedergabe beendet: Jemand schaut auf „{device}“",
    freeing: "Das Abonnement wird frei, neuer Versuch…",
  },
  en: {
    busy: "Your subscription is already in use on “{device}”{what}. Watch here and stop it there?",
    watchHere: "Watch here",
    stopping: "Stopping playback on “{device}”…",
    stopped: "Playback stopped: someone is watching on “{device}”",
    freeing: "The subscription is being freed, trying again…",
  },
  it: {
    busy: "Il tuo abbonamento è già in uso su «{device}»{what}. Guardare qui e interrompere là?",
    watchHere: "Guarda qui",
    stopping: "Interruzione della riproduzione su «{device}»…",
    stopped: "Riproduzione interrotta: qualcuno guarda su «{device}»",
    freeing: "L’abbonamento si sta liberando, nuovo tentativo…",
  },
});
