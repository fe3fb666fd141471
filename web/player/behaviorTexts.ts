// Texts of the playback behaviour settings and of the still-watching question.
import { moduleTexts } from "../i18n/moduleTexts";

export const behaviorTexts = moduleTexts({
  fr: {
    stillTitle: "Toujours là ?",
    stillContinue: "Continuer",
    stillStop: "Arrêter",
    stillOff: "Désactivé",
    stillHours: "{n} h",
    stillCountdown: "La lecture s’arrête dans {n} s.",
    stillHelp:
      "Après ce temps sans aucune touche, ZibTV demande si vous regardez encore. Sans réponse, la lecture s’arrête et votre abonnement est libéré.",
    stillMpv: "Pas dans le lecteur externe (mpv).",
    startTitle: "Au démarrage",
    startUsual: "Écran habituel",
    startLast: "Dernière chaîne",
    startHelp:
      "Dernière chaîne : la dernière chaîne regardée par le profil s’ouvre en plein écran.",
    qualitiesTitle: "Une ligne par chaîne",
    qualitiesOn: "Oui",
    qualitiesOff: "Non",
    qualitiesHelp:
      "Les qualités d’une chaîne (FHD, HD, SD, 4K) sur une seule ligne de sa catégorie. ZibTV lance la FHD, sinon la HD, jamais la 4K d’office. Le bouton Qualité du lecteur passe à une autre.",
    bootTitle: "Ouvrir ZibTV au démarrage de la box",
    bootHelp: "Quand la box s’allume, ZibTV s’ouvre tout seul.",
    bootOff: "Non",
    bootOn: "Oui",
    bootAllow:
      "Android demande pour cela l’autorisation « Afficher par-dessus les autres applications » (son nom varie selon la box). Activez-la pour ZibTV.",
    bootAllowButton: "Ouvrir l’autorisation",
    bootAllowed: "Autorisation accordée.",
    bootAppPage:
      "La page de ZibTV s’est ouverte : cherchez-y « Afficher par-dessus les autres applications ».",
    bootNoPage: "Cette box n’a pas cette page : ZibTV ne pourra peut-être pas s’ouvrir tout seul.",
  },
  de: {
    stillTitle: "Noch da?",
    stillContinue: "Weiter",
    stillStop: "Beenden",
    stillOff: "Aus",
    stillHours: "{n} Std.",
    stillCountdown: "Die Wiedergabe endet in {n} s.",
    stillHelp:
      "Nach dieser Zeit ohne Tastendruck fragt ZibTV, ob Sie noch zuschauen. Ohne Antwort endet die Wiedergabe und Ihr Abo wird freigegeben.",
    stillMpv: "Nicht im externen Player (mpv).",
    startTitle: "Beim Start",
    startUsual: "Übliche Ansicht",
    startLast: "Letzter Sender",
    startHelp: "Letzter Sender: Der zuletzt vom Profil gesehene Sender öffnet im Vollbild.",
    qualitiesTitle: "Eine Zeile pro Sender",
    qualitiesOn: "Ja",
    qualitiesOff: "Nein",
    qualitiesHelp:
      "Die Qualitäten eines Senders (FHD, HD, SD, 4K) in einer einzigen Zeile seiner Kategorie. ZibTV startet FHD, sonst HD, nie von selbst 4K. Die Taste Qualität des Players wechselt zu einer anderen.",
    bootTitle: "ZibTV beim Start der Box öffnen",
    bootHelp: "Wenn die Box eingeschaltet wird, öffnet sich ZibTV von selbst.",
    bootOff: "Nein",
    bootOn: "Ja",
    bootAllow:
      "Android braucht dafür die Berechtigung „Über anderen Apps einblenden“ (ihr Name hängt von der Box ab). Schalten Sie sie für ZibTV ein.",
    bootAllowButton: "Berechtigung öffnen",
    bootAllowed: "Berechtigung erteilt.",
    bootAppPage:
      "Die Seite von ZibTV hat sich geöffnet: Suchen Sie dort „Über anderen Apps einblenden“.",
    bootNoPage:
      "Diese Box hat diese Seite nicht: ZibTV kann sich vielleicht nicht von selbst öffnen.",
  },
  en: {
    stillTitle: "Still there?",
    stillContinue: "Continue",
    stillStop: "Stop",
    stillOff: "Off",
    stillHours: "{n} h",
    stillCountdown: "Playback stops in {n} s.",
    stillHelp:
      "After this long without any key, ZibTV asks whether you are still watching. With no answer, playback stops and your subscription is freed.",
    stillMpv: "Not in the external player (mpv).",
    startTitle: "At start",
    startUsual: "Usual screen",
    startLast: "Last channel",
    startHelp: "Last channel: the last channel this profile watched opens in full screen.",
    qualitiesTitle: "One line per channel",
    qualitiesOn: "Yes",
    qualitiesOff: "No",
    qualitiesHelp:
      "A channel’s qualities (FHD, HD, SD, 4K) on a single line of its category. ZibTV starts the FHD, else the HD, never the 4K by itself. The player’s Quality button switches to another.",
    bootTitle: "Open ZibTV when the box starts",
    bootHelp: "When the box turns on, ZibTV opens by itself.",
    bootOff: "No",
    bootOn: "Yes",
    bootAllow:
      "Android needs the “Display over other apps” permission for this (its name depends on the box). Turn it on for ZibTV.",
    bootAllowButton: "Open the permission",
    bootAllowed: "Permission granted.",
    bootAppPage: "ZibTV’s page opened: look there for “Display over other apps”.",
    bootNoPage: "This box has no such page: ZibTV may not be able to open by itself.",
  },
  it: {
    stillTitle: "Sei ancora lì?",
    stillContinue: "Continua",
    stillStop: "Ferma",
    stillOff: "Disattivato",
    stillHours: "{n} h",
    stillCountdown: "La riproduzione si ferma tra {n} s.",
    stillHelp:
      "Dopo questo tempo senza alcun tasto, ZibTV chiede se stai ancora guardando. Senza risposta, la riproduzione si ferma e il tuo abbonamento viene liberato.",
    stillMpv: "Non nel lettore esterno (mpv).",
    startTitle: "All’avvio",
    startUsual: "Schermata abituale",
    startLast: "Ultimo canale",
    startHelp: "Ultimo canale: l’ultimo canale guardato dal profilo si apre a schermo intero.",
    qualitiesTitle: "Una riga per canale",
    qualitiesOn: "Sì",
    qualitiesOff: "No",
    qualitiesHelp:
      "Le qualità di un canale (FHD, HD, SD, 4K) su una sola riga della sua categoria. ZibTV avvia la FHD, altrimenti la HD, mai la 4K da sola. Il tasto Qualità del lettore passa a un’altra.",
    bootTitle: "Apri ZibTV all’avvio del box",
    bootHelp: "Quando il box si accende, ZibTV si apre da solo.",
    bootOff: "No",
    bootOn: "Sì",
    bootAllow:
      "Android richiede per questo l’autorizzazione “Mostra sopra altre app” (il nome varia secondo il box). Attivala per ZibTV.",
    bootAllowButton: "Apri l’autorizzazione",
    bootAllowed: "Autorizzazione concessa.",
    bootAppPage: "Si è aperta la pagina di ZibTV: cercaci “Mostra sopra altre app”.",
    bootNoPage: "Questo box non ha questa pagina: ZibTV potrebbe non riuscire ad aprirsi da solo.",
  },
});
