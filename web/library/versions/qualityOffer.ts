// Counts stalls of the playing title and, after three close together, offers once to switch
// to a lighter version in the same language.
import { create } from "zustand";
import {
  findEpisodeInVersion,
  lowerVersions,
  offerKey,
  playingVersions,
  switchVersion,
  type PlayingVersion,
} from "./playingVersions";
import { followPlayback } from "../../player/followUps";

const STALLS_FOR_OFFER = 3;
const STALL_WINDOW_MS = 180_000;
export const OFFER_IDLE_MS = 20_000;

interface QualityOffer {
  key: string;
  version: PlayingVersion;
}

export const qualityOfferStore = create<{ offer: QualityOffer | null }>()(() => ({ offer: null }));

let stallKey = "";
let stallTimes: number[] = [];
const declinedOffers = new Set<string>();

const openOffer = () => qualityOfferStore.getState().offer;

/** A reconnect of a started film, episode or replay. */
export function noteStall(now = Date.now()): void {
  void countStall(now);
}

async function countStall(now: number): Promise<void> {
  const key = offerKey();
  if (!key || declinedOffers.has(key) || openOffer()) return;
  if (key !== stallKey) {
    stallKey = key;
    stallTimes = [];
  }
  stallTimes = stallTimes.filter((t) => now - t < STALL_WINDOW_MS);
  stallTimes.push(now);
  if (stallTimes.length < STALLS_FOR_OFFER) return;
  stallTimes = [];
  const still = () => offerKey() === key && !declinedOffers.has(key) && !openOffer();
  for (const version of lowerVersions(playingVersions())) {
    const present =
      version.movie !== undefined ||
      (await findEpisodeInVersion(version).catch(() => null)) !== null;
    if (!still()) return;
    if (present) {
      qualityOfferStore.setState({ offer: { key, version } });
      return;
    }
  }
}

export function declineOffer(): void {
  const offer = openOffer();
  if (!offer) return;
  declinedOffers.add(offer.key);
  qualityOfferStore.setState({ offer: null });
}

/** Closes the offer and switches to its version at this position (seconds). */
export async function acceptOffer(position: number): Promise<boolean> {
  const offer = openOffer();
  if (!offer) return false;
  qualityOfferStore.setState({ offer: null });
  return switchVersion(offer.version, position);
}

/** An offer left unanswered goes without counting as declined. */
export function closeIdleOffer(): void {
  if (openOffer()) qualityOfferStore.setState({ offer: null });
}

/** Closes an offer made for a title that no longer plays. */
export function dropStaleOffer(): void {
  const offer = openOffer();
  if (offer && offer.key !== offerKey()) qualityOfferStore.setState({ offer: null });
}

/** Back to the page's start; for tests. */
export function resetQualityOffers(): void {
  stallKey = "";
  stallTimes = [];
  declinedOffers.clear();
  qualityOfferStore.setState({ offer: null });
}

// A session tells of each stall after the start.
followPlayback({ noteStall: () => noteStall() });
