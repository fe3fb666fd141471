// The question asked when an address typed into the list import is a subscription link.
// "{name}" in `added` is the subscription's name; "{message}" in `serverSaid` is what the
// server said when it refused the account.
import { moduleTexts } from "../../i18n/moduleTexts";

const tables = moduleTexts({
  fr: {
    title: "Lien d’abonnement",
    question:
      "Ce lien vient d’un abonnement. L’ajouter comme abonnement complet, avec les films, les séries et le guide ?",
    shared: "Il sera aussi partagé avec les appareils reliés.",
    yes: "Oui",
    no: "Non, juste la liste",
    testing: "Connexion à l’abonnement…",
    added: "Abonnement « {name} » ajouté, avec les films, les séries et le guide.",
    trying: "L’abonnement n’a pas répondu : essai avec la liste seule…",
    fallback: "L’abonnement n’a pas répondu : seule la liste est importée.",
    noAnswer: "L’abonnement n’a pas répondu.",
    refused: "L’abonnement a refusé ce compte.",
    refusedTrying: "L’abonnement a refusé ce compte : essai avec la liste seule…",
    refusedFallback: "L’abonnement a refusé ce compte : seule la liste est importée.",
    serverSaid: "Message du serveur : « {message} ».",
  },
  de: {
    title: "Abonnement-Link",
    question:
      "Dieser Link stammt von einem Abonnement. Als vollständiges Abonnement hinzufügen, mit Filmen, Serien und TV-Programm?",
    shared: "Es wird auch mit den verbundenen Geräten geteilt.",
    yes: "Ja",
    no: "Nein, nur die Liste",
    testing: "Verbindung zum Abonnement…",
    added: "Abonnement „{name}“ hinzugefügt, mit Filmen, Serien und TV-Programm.",
    trying: "Das Abonnement hat nicht geantwortet: Versuch mit der Liste allein…",
    fallback: "Das Abonnement hat nicht geantwortet: Nur die Liste wird importiert.",
    noAnswer: "Das Abonnement hat nicht geantwortet.",
    refused: "Das Abonnement hat dieses Konto abgelehnt.",
    refusedTrying: "Das Abonnement hat dieses Konto abgelehnt: Versuch mit der Liste allein…",
    refusedFallback: "Das Abonnement hat dieses Konto abgelehnt: Nur die Liste wird importiert.",
    serverSaid: "Meldung des Servers: „{message}“.",
  },
  en: {
    title: "Subscription link",
    question:
      "This link comes from a subscription. Add it as a full subscription, with movies, series and the guide?",
    shared: "It will also be shared with your linked devices.",
    yes: "Yes",
    no: "No, just the list",
    testing: "Connecting to the subscription…",
    added: "Subscription “{name}” added, with movies, series and the guide.",
    trying: "The subscription did not answer: trying the list alone…",
    fallback: "The subscription did not answer: only the list is imported.",
    noAnswer: "The subscription did not answer.",
    refused: "The subscription refused this account.",
    refusedTrying: "The subscription refused this account: trying the list alone…",
    refusedFallback: "The subscription refused this account: only the list is imported.",
    serverSaid: "Server message: “{message}”.",
  },
  it: {
    title: "Link di abbonamento",
    question:
      "Questo link viene da un abbonamento. Aggiungerlo come abbonamento completo, con film, serie e guida TV?",
    shared: "Sarà condiviso anche con i dispositivi collegati.",
    yes: "Sì",
    no: "No, solo la lista",
    testing: "Connessione all’abbonamento…",
    added: "Abbonamento «{name}» aggiunto, con film, serie e guida TV.",
    trying: "L’abbonamento non ha risposto: provo con la sola lista…",
    fallback: "L’abbonamento non ha risposto: viene importata solo la lista.",
    noAnswer: "L’abbonamento non ha risposto.",
    refused: "L’abbonamento ha rifiutato questo account.",
    refusedTrying: "L’abbonamento ha rifiutato questo account: provo con la sola lista…",
    refusedFallback: "L’abbonamento ha rifiutato questo account: viene importata solo la lista.",
    serverSaid: "Messaggio del server: «{message}».",
  },
});

/** The texts of the link question; the French ones for any language outside the four. */
export function subscriptionLinkTexts(locale: string) {
  return tables(locale);
}
