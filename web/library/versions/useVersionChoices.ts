// What the options panel offers of the playing title's versions: for an episode only the
// versions that have the playing episode, checked one after the other while the panel is open.
import { useEffect, useState } from "react";
import { allLanguagesStore } from "../../catalog/allLanguagesStore";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { catalogLoadStore } from "../../catalog/pipeline/catalogLoadStore";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { appStore } from "../../household/state/store";
import { parentalUnlockStore } from "../../household/parentalUnlockStore";
import {
  findEpisodeInVersion,
  playingCatalogueKind,
  playingVersions,
  type PlayingVersion,
  type PlayingVersions,
} from "./playingVersions";

interface VersionChoices {
  versions: PlayingVersions | null;
  shown: readonly PlayingVersion[];
  looking: boolean;
  /** The catalogue the versions come from was never read. */
  unread: boolean;
}

interface Answers {
  of: PlayingVersions | null;
  found: ReadonlyMap<number, boolean>;
}

const NO_ANSWERS: Answers = { of: null, found: new Map() };

export function useVersionChoices(active: boolean): VersionChoices {
  // Both feed the memo's inputs: reading them here redraws when they change.
  parentalUnlockStore((s) => s.unlocked);
  allLanguagesStore((s) => s.all);
  const versions = appStore((s) => playingVersions(s));
  const kind = appStore((s) => playingCatalogueKind(s.player));
  const listEmpty = appStore((s) =>
    kind === "movies" ? s.movies.length === 0 : kind === "series" ? s.series.length === 0 : false,
  );
  const subscribed = appStore((s) => activeXtreamSubscription(s) !== undefined);
  const load = catalogLoadStore((s) => (kind ? s[kind] : undefined));
  const unread =
    kind !== undefined &&
    subscribed &&
    listEmpty &&
    load !== undefined &&
    load.loadedAt === undefined &&
    load.error === undefined;

  useEffect(() => {
    if (active && unread && kind) loadCatalog(kind).catch(() => {});
  }, [active, unread, kind]);

  const [answers, setAnswers] = useState<Answers>(NO_ANSWERS);
  useEffect(() => {
    if (!active || versions?.kind !== "episode") return;
    let stopped = false;
    const found = new Map<number, boolean>();
    setAnswers({ of: versions, found: new Map(found) });
    void (async () => {
      for (const version of versions.versions) {
        if (version.current) continue;
        const answer = await findEpisodeInVersion(version).catch(() => null);
        if (stopped) return;
        found.set(version.id, answer !== null);
        setAnswers({ of: versions, found: new Map(found) });
      }
    })();
    return () => {
      stopped = true;
    };
  }, [active, versions]);

  if (!versions) return { versions: null, shown: [], looking: false, unread };
  if (versions.kind === "movie")
    return { versions, shown: versions.versions, looking: false, unread };
  const found = answers.of === versions ? answers.found : NO_ANSWERS.found;
  const shown = versions.versions.filter((v) => v.current || found.get(v.id) === true);
  const looking = versions.versions.some((v) => !v.current && !found.has(v.id));
  return { versions, shown, looking, unread };
}
