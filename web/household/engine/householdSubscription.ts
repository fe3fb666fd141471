// The household's subscriptions on this device: a pulled account record added, updated or
// removed, and the subscription another device made the household's followed here once
// nothing plays.
import { randomUuid } from "../../foundation/native/uuid";
import { appStore } from "../state/store";
import { isPlainObject } from "../../foundation/persistence/fields";
import { registerPlaybackGate, type PlaybackGate } from "../playbackGates";
import { accountKey } from "../../catalog/accountKey";
import { syncStore } from "../syncStore";
import { asOwnChange } from "./ownChanges";

export const SUBSCRIPTION_NAME_MAX = 80;

export function applySubscriptionRecord(account: string, value: unknown, stamp: number): void {
  const app = appStore.getState();
  const local = app.profiles.filter((p) => accountKey(p) === account);
  if (value === null || (isPlainObject(value) && value.removed === true)) {
    asOwnChange(() => {
      for (const profile of local) appStore.getState().removeProfile(profile.id, stamp);
    });
    return;
  }
  if (!isPlainObject(value)) return;
  const { name, baseUrl, username, password } = value;
  if (typeof name !== "string" || typeof baseUrl !== "string") return;
  if (typeof username !== "string" || typeof password !== "string") return;
  if (accountKey({ baseUrl, username }) !== account) return;
  const cut = name.slice(0, SUBSCRIPTION_NAME_MAX);
  // The record's own time, so each local subscription then writes the record as it came in;
  // one added here at another time would otherwise push its own time back on every pass.
  const at = typeof value.at === "number" && Number.isFinite(value.at) ? value.at : stamp;
  asOwnChange(() => {
    for (const profile of local) {
      const same = profile.name === cut && profile.password === password;
      if (same && (profile.updatedAt ?? profile.createdAt) === at) continue;
      appStore.getState().updateProfile({ ...profile, name: cut, password, updatedAt: at });
    }
    if (local.length > 0) return;
    const id = randomUuid();
    const state = appStore.getState();
    state.addProfile({
      id,
      name: cut,
      baseUrl,
      username,
      password,
      createdAt: at,
      updatedAt: at,
    });
    // An imported list in use counts as a source chosen here: it stays.
    if (state.activeProfileId === null && state.source !== "m3u") {
      appStore.getState().setActiveProfile(id);
    }
  });
}

let playing = false;
/** The address of the last playback handed to the external player. */
let externalUrl: string | null = null;

export function followHouseholdSubscription(
  before: string | null = appStore.getState().activeProfileId,
): void {
  if (!syncStore.getState().config || playing) return;
  const app = appStore.getState();
  const household = app.householdAccount;
  if (!household || !household.device) return;
  if (app.source === "m3u") return;
  const { url, ended } = app.player;
  if (url && !(url === externalUrl && !ended)) return;
  const active = app.profiles.find((p) => p.id === app.activeProfileId);
  if (active && accountKey(active) === household.account) return;
  const target = app.profiles.find((p) => accountKey(p) === household.account);
  if (!target) return;
  app.setActiveProfile(target.id);
  if (before !== null) {
    syncStore.setState({ switched: { device: household.device, name: target.name } });
  }
}

const followSoon = () => setTimeout(() => followHouseholdSubscription(), 0);

export const syncPlaybackGate: PlaybackGate = {
  ask() {
    externalUrl = null;
    return "";
  },
  started() {
    playing = true;
  },
  stopped() {
    playing = false;
    const { player } = appStore.getState();
    externalUrl = player.mode === "external" ? player.url : null;
    followSoon();
  },
};

registerPlaybackGate(syncPlaybackGate);

appStore.subscribe((state, previous) => {
  if (previous.player.url && !state.player.url) followSoon();
});
