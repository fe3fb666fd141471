// How many devices of the household may play one subscription at once.
import { appStore } from "../app/state/store";
import type { AccountInfo, Subscription } from "../catalog/types";
import { accountKey } from "../household/accountKey";
import { moduleTexts } from "../i18n/moduleTexts";
import { MAX_SIMULTANEOUS } from "./playbackSettings";

function validCount(count: unknown): count is number {
  return Number.isInteger(count) && (count as number) >= 1 && (count as number) <= MAX_SIMULTANEOUS;
}

/** Providers send numbers as text as often as not. */
function numberOf(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return NaN;
}

/** The household's own limit when it set one, else the account's connection limit (1 to 3). */
export function simultaneousCount(
  subscription: Pick<Subscription, "simultaneous"> | null | undefined,
  info: Pick<AccountInfo, "max_connections"> | null | undefined,
): number {
  const own = subscription?.simultaneous;
  if (own && validCount(own.count) && Number.isFinite(own.at)) return own.count;
  const max = Math.floor(numberOf(info?.max_connections));
  if (!Number.isFinite(max) || max < 1) return 1;
  return Math.min(max, MAX_SIMULTANEOUS);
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
    help: "Combien d’appareils du foyer peuvent regarder en même temps avec l’abonnement « {name} ».",
    warning:
      "Vérifiez que votre abonnement IPTV autorise plusieurs connexions avant d’en choisir plus d’une.",
    busy: "L’abonnement « {name} » est déjà utilisé sur {n} appareil(s) du foyer.",
  },
  de: {
    title: "Gleichzeitige Wiedergaben",
    help: "Wie viele Geräte im Haushalt gleichzeitig mit dem Abo „{name}“ schauen können.",
    warning:
      "Prüfen Sie, ob Ihr IPTV-Abo mehrere Verbindungen erlaubt, bevor Sie mehr als eine wählen.",
    busy: "Das Abo „{name}“ wird schon auf {n} Gerät(en) im Haushalt genutzt.",
  },
  en: {
    title: "Playbacks at the same time",
    help: "How many devices in the household can watch at the same time with the “{name}” subscription.",
    warning:
      "Check that your IPTV subscription allows several connections before choosing more than one.",
    busy: "The “{name}” subscription is already in use on {n} device(s) of the household.",
  },
  it: {
    title: "Riproduzioni contemporanee",
    help: "Quanti dispositivi della casa possono guardare contemporaneamente con l’abbonamento “{name}”.",
    warning:
      "Verifica che il tuo abbonamento IPTV consenta più connessioni prima di sceglierne più di una.",
    busy: "L’abbonamento “{name}” è già in uso su {n} dispositivo/i della casa.",
  },
});
