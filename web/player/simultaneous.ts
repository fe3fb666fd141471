// How many devices of the household may play one subscription at once, and what a refused
// stream says when the account is in use elsewhere.
import { appStore, type AppData } from "../household/state/store";
import type { AccountInfo, Subscription } from "../catalog/types";
import { activeXtreamSubscription } from "../catalog/pipeline/subscriptions";
import { XtreamClient } from "../catalog/xtream/client";
import { accountKey } from "../catalog/accountKey";
import { DEFAULT_LOCALE, isLocale } from "../i18n/locale";
import { mainTexts } from "../i18n/main";
import { moduleTexts } from "../i18n/moduleTexts";
import {
  MAX_SIMULTANEOUS,
  numberOf,
  parseSimultaneous,
  validCount,
} from "../catalog/simultaneousLimit";

export { MAX_SIMULTANEOUS };

/** The account's connection limit, 1 to 3. */
function defaultSimultaneous(
  info: Pick<AccountInfo, "max_connections"> | null | undefined,
): number {
  const max = Math.floor(numberOf(info?.max_connections));
  if (!Number.isFinite(max) || max < 1) return 1;
  return Math.min(max, MAX_SIMULTANEOUS);
}

/** The household's own limit when it set one, else the account's connection limit (1 to 3). */
export function simultaneousCount(
  subscription: Pick<Subscription, "simultaneous"> | null | undefined,
  info: Pick<AccountInfo, "max_connections"> | null | undefined,
): number {
  return parseSimultaneous(subscription?.simultaneous)?.count ?? defaultSimultaneous(info);
}

/** The active Xtream Codes subscription's limit; 1 without. */
export function simultaneousLimit(
  state: Pick<AppData, "source" | "profiles" | "activeProfileId" | "accountInfo">,
): number {
  const subscription = activeXtreamSubscription(state);
  return subscription ? simultaneousCount(subscription, state.accountInfo) : 1;
}

/** Every connection of the account in use; the counts arrive as text and compare as numbers. */
export function isAccountSaturated(
  info: Pick<AccountInfo, "max_connections" | "active_cons"> | null | undefined,
): boolean {
  const max = numberOf(info?.max_connections);
  const active = numberOf(info?.active_cons);
  return Number.isFinite(max) && max >= 1 && Number.isFinite(active) && active >= max;
}

/** The text of a refused stream: in use elsewhere when the account is full. */
function deniedMessage(
  locale: string,
  info: Pick<AccountInfo, "max_connections" | "active_cons"> | null | undefined,
): string {
  if (isAccountSaturated(info)) return simultaneousTexts(locale).busy;
  return mainTexts(isLocale(locale) ? locale : DEFAULT_LOCALE).mediaDenied;
}

/**
 * After a stream was refused (401 or 403), reads the account again and, when it is full, says
 * so in place of the generic text, while the same session and error are still shown.
 */
export async function recheckDeniedPlayback(
  error: { status?: number } | null | undefined,
  sessionId: string | undefined,
): Promise<void> {
  if (error?.status !== 401 && error?.status !== 403) return;
  const state = appStore.getState();
  const subscription = activeXtreamSubscription(state);
  const shown = state.player.error;
  if (!subscription || !shown) return;
  const { baseUrl, username, password } = subscription;
  let info: AccountInfo;
  try {
    info = await new XtreamClient(baseUrl, username, password).getAccountInfo();
  } catch {
    return;
  }
  const now = appStore.getState();
  if (activeXtreamSubscription(now)?.id !== subscription.id) return;
  appStore.getState().setAccountInfo(info);
  const message = deniedMessage(now.locale, info);
  const { player } = appStore.getState();
  if (player.sessionId === sessionId && player.error === shown && message !== shown)
    appStore.getState().setPlayer({ error: message });
}

/** Sets the limit on every subscription of the same account; bad ids and counts are ignored. */
export function setSimultaneous(subscriptionId: string, count: number): void {
  if (!validCount(count)) return;
  const { profiles, setProfiles } = appStore.getState();
  const target = profiles.find((p) => p.id === subscriptionId);
  if (!target) return;
  const key = accountKey(target);
  const same = (p: Subscription) => p.id === target.id || accountKey(p) === key;
  let previous = -Infinity;
  for (const p of profiles) {
    const at = p.simultaneous?.at;
    if (same(p) && typeof at === "number" && Number.isFinite(at)) previous = Math.max(previous, at);
  }
  // Later than any earlier choice, so the household keeps this one even with a slow clock.
  const at = Math.max(Date.now(), previous + 1);
  setProfiles(profiles.map((p) => (same(p) ? { ...p, simultaneous: { count, at } } : p)));
}

export const simultaneousTexts = moduleTexts({
  fr: {
    title: "Lectures en même temps",
    help: "Nombre d’appareils du foyer qui peuvent regarder en même temps avec l’abonnement « {name} ».",
    warning:
      "Vérifiez que votre abonnement IPTV autorise plusieurs connexions avant de choisir plus d’une.",
    busy: "Votre abonnement IPTV est déjà utilisé sur un autre appareil. Arrêtez la lecture là-bas ou attendez une minute, puis réessayez.",
  },
  de: {
    title: "Gleichzeitige Wiedergaben",
    help: "Anzahl der Geräte im Haushalt, die mit dem Abonnement „{name}“ gleichzeitig schauen können.",
    warning:
      "Prüfen Sie, ob Ihr IPTV-Abonnement mehrere Verbindungen erlaubt, bevor Sie mehr als eine wählen.",
    busy: "Ihr IPTV-Abonnement wird bereits auf einem anderen Gerät genutzt. Beenden Sie die Wiedergabe dort oder warten Sie eine Minute, dann erneut versuchen.",
  },
  en: {
    title: "Playbacks at the same time",
    help: "How many devices in the household can watch at the same time with the “{name}” subscription.",
    warning:
      "Check that your IPTV subscription allows several connections before choosing more than one.",
    busy: "Your IPTV subscription is already in use on another device. Stop playback there or wait a minute, then try again.",
  },
  it: {
    title: "Riproduzioni contemporanee",
    help: "Quanti dispositivi della casa possono guardare contemporaneamente con l’abbonamento «{name}».",
    warning:
      "Verifica che il tuo abbonamento IPTV consenta più connessioni prima di sceglierne più di una.",
    busy: "Il tuo abbonamento IPTV è già in uso su un altro dispositivo. Interrompi la riproduzione lì o attendi un minuto, poi riprova.",
  },
});
