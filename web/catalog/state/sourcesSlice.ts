// The IPTV sources: the subscriptions, the active one, an imported list, the household's choice.
import type { StateCreator } from "zustand";
import type { AccountInfo, Category, LiveStream, Subscription } from "../types";
import { accountKey } from "../accountKey";
import { catalogReset } from "./catalogReset";
import type { ViewerData } from "../records/viewerData";
import type { CatalogSlice } from "./catalogSlice";
import { derive } from "./derived";
import { changed, withoutPrefix } from "../../foundation/state/update";
import type { Source } from "../../foundation/state/types";

/** The subscription the household uses. */
export interface HouseholdAccount {
  /** Account key. */
  account: string;
  /** Device that chose it; "" for this one. */
  device: string;
  at: number;
}

interface SourcesFields {
  source: Source;
  profiles: Subscription[];
  activeProfileId: string | null;
  householdAccount: HouseholdAccount | null;
  removedAccounts: Readonly<Record<string, number>>;
  accountInfo: AccountInfo | null;
  /**
   * The origin ("http://host:port/") the imported list was loaded from: the network its
   * entries may reach. Null for a list read from a file, which may reach public hosts only.
   */
  playlistOrigin: string | null;
}

interface SourcesActions {
  setProfiles(profiles: Subscription[]): void;
  addProfile(profile: Subscription): void;
  updateProfile(profile: Subscription): void;
  removeProfile(id: string, at?: number): void;
  setActiveProfile(id: string | null): void;
  activateProfile(id: string): void;
  setAccountInfo(info: AccountInfo | null): void;
  importPlaylist(streams: LiveStream[], categories: Category[], origin?: string | null): void;
}

export type SourcesSlice = SourcesFields & SourcesActions;

/** What the sources need from above: the other viewers' data, purged with a subscription. */
export interface SourcesNeeds {
  viewerData: Readonly<Record<string, ViewerData>>;
}

type SourcesState = SourcesSlice & CatalogSlice & ViewerData & SourcesNeeds;

export const MAX_REMOVED_ACCOUNTS = 50;

export function initialSources(): SourcesFields {
  return {
    source: null,
    profiles: [],
    activeProfileId: null,
    householdAccount: null,
    removedAccounts: {},
    accountInfo: null,
    playlistOrigin: null,
  };
}

function rememberRemoved(removed: Readonly<Record<string, number>>, key: string, at: number) {
  const next: Record<string, number> = { ...removed, [key]: at };
  const keys = Object.keys(next);
  for (let i = 0; i < keys.length - MAX_REMOVED_ACCOUNTS; i++) delete next[keys[i]];
  return next;
}

const PER_SUBSCRIPTION_MAPS = ["resumePositions", "watched", "seriesSeen", "replayKept"] as const;

/** Drops every per-viewer key of the subscription, at the top level and for every other viewer. */
function purgeSubscription(s: SourcesState, id: string): Partial<SourcesState> {
  const prefix = `${id}:`;
  const patch: Partial<SourcesState> = {};
  for (const field of PER_SUBSCRIPTION_MAPS) {
    const map = withoutPrefix<unknown>(s[field], prefix);
    if (map !== s[field]) Object.assign(patch, { [field]: map });
  }
  let viewerData = s.viewerData;
  for (const viewerId of Object.keys(s.viewerData)) {
    const data = s.viewerData[viewerId];
    let purged = data;
    for (const field of PER_SUBSCRIPTION_MAPS) {
      const map = withoutPrefix<unknown>(data[field], prefix);
      if (map !== data[field]) purged = { ...purged, [field]: map };
    }
    if (purged !== data) viewerData = { ...viewerData, [viewerId]: purged };
  }
  if (viewerData !== s.viewerData) patch.viewerData = viewerData;
  return patch;
}

export const createSourcesSlice: StateCreator<SourcesState, [], [], SourcesSlice> = (set, get) => ({
  ...initialSources(),
  setProfiles: (profiles) => set((s) => changed(s, { profiles })),
  addProfile: (profile) =>
    set((s) => {
      const key = accountKey(profile);
      if (!Object.hasOwn(s.removedAccounts, key)) return { profiles: [...s.profiles, profile] };
      const removedAccounts = { ...s.removedAccounts };
      delete removedAccounts[key];
      return { profiles: [...s.profiles, profile], removedAccounts };
    }),
  updateProfile: (profile) =>
    set((s) => {
      const index = s.profiles.findIndex((p) => p.id === profile.id);
      if (index < 0) return s;
      const stored = s.profiles[index];
      const credentialsChanged =
        s.source === "xtream" &&
        s.activeProfileId === profile.id &&
        (stored.baseUrl !== profile.baseUrl ||
          stored.username !== profile.username ||
          stored.password !== profile.password);
      const profiles = s.profiles.slice();
      profiles[index] = { ...profile, updatedAt: profile.updatedAt ?? Date.now() };
      return credentialsChanged ? { profiles, ...catalogReset() } : { profiles };
    }),
  removeProfile: (id, at) => {
    if (get().activeProfileId === id) get().setActiveProfile(null);
    set((s) => {
      const profile = s.profiles.find((p) => p.id === id);
      const patch: Partial<SourcesState> = purgeSubscription(s, id);
      if (profile) {
        patch.removedAccounts = rememberRemoved(
          s.removedAccounts,
          accountKey(profile),
          at ?? Date.now(),
        );
        patch.profiles = s.profiles.filter((p) => p.id !== id);
      }
      if (Object.keys(patch).length === 0) return s;
      return { ...patch, ...derive(s, { ...s, ...patch }, ["movies", "series"]) };
    });
  },
  setActiveProfile: (id) =>
    set((s) => {
      if (id === s.activeProfileId && s.source === "xtream") return s;
      const activeProfileId = id !== null && s.profiles.some((p) => p.id === id) ? id : null;
      return { ...catalogReset(), activeProfileId, source: activeProfileId ? "xtream" : null };
    }),
  activateProfile: (id) => {
    const profile = get().profiles.find((p) => p.id === id);
    if (!profile) return;
    get().setActiveProfile(id);
    set({ householdAccount: { account: accountKey(profile), device: "", at: Date.now() } });
  },
  setAccountInfo: (accountInfo) => set((s) => changed(s, { accountInfo })),
  importPlaylist: (streams, categories, origin = null) => {
    set({
      ...catalogReset(),
      source: "m3u",
      activeProfileId: null,
      liveCategories: categories,
      playlistOrigin: origin,
    });
    get().setLiveStreams(streams);
  },
});
