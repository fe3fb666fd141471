// The catalogue page of the live, replay, film and series views.
// Stand-in: the live and replay views show the selection's channels (grouped by quality for
// every channel; only those with catch-up in replay) and the watched and kept replay lists;
// the films and series views show how many items the selection holds.
import { useMemo } from "react";
import { appStore } from "../app/state/store";
import { toChannelRows } from "../catalog/channelRows";
import type { LiveStream } from "../catalog/types";
import { baseTexts } from "../i18n/base";
import { mainTexts } from "../i18n";
import { LiveChannelList } from "./list/LiveChannelList";
import { keptReplayRows } from "./replays/keptReplayRows";
import { replayHistoryRows } from "./replays/replayResume";
import { KeptReplayList, ReplayHistoryList } from "./replays/ReplayRowLists";

export interface CataloguePageProps {
  kind: "live" | "movies" | "series";
  replay: boolean;
  onProfiles: () => void;
}

const withCatchUp = (list: readonly LiveStream[]) => list.filter((c) => Number(c.tv_archive) > 0);

function LiveContent({ replay }: { replay: boolean }) {
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const selection = appStore((s) => s.selectedCategoryId);
  const filtered = appStore((s) => s.filteredStreams);
  const liveStreams = appStore((s) => s.liveStreams);
  const liveCategories = appStore((s) => s.liveCategories);
  const groupQualities = appStore((s) => s.groupQualities);
  const resume = appStore((s) => s.resumePositions);
  const kept = appStore((s) => s.replayKept);
  const profileId = appStore((s) => s.activeProfileId);
  const all = selection === null || selection === undefined || selection === "all";

  const streams = useMemo(() => {
    const list = replay ? withCatchUp(filtered) : filtered;
    return all ? toChannelRows(list, { liveStreams, liveCategories, groupQualities }) : list;
  }, [replay, filtered, all, liveStreams, liveCategories, groupQualities]);
  const historyRows = useMemo(
    () =>
      replay && selection === "history" && profileId
        ? replayHistoryRows(resume, profileId, liveStreams)
        : [],
    [replay, selection, profileId, resume, liveStreams],
  );
  const keptRows = useMemo(
    () =>
      replay && selection === "kept" && profileId
        ? keptReplayRows(kept, profileId, liveStreams)
        : [],
    [replay, selection, profileId, kept, liveStreams],
  );

  const memoryKey = `${replay ? "replay" : "live"}:${String(selection)}`;
  if (replay && selection === "history")
    return (
      <ReplayHistoryList
        entries={historyRows}
        memoryKey={memoryKey}
        emptyLabel={texts.replayHistoryEmpty}
      />
    );
  if (replay && selection === "kept")
    return <KeptReplayList entries={keptRows} memoryKey={memoryKey} emptyLabel={texts.keptEmpty} />;
  return (
    <LiveChannelList
      key={memoryKey}
      streams={streams}
      memoryKey={memoryKey}
      emptyLabel={baseTexts(locale).live.noChannels}
      replay={replay}
      ordering={!replay && selection === "favorites"}
    />
  );
}

export function CataloguePage({ kind, replay, onProfiles }: CataloguePageProps) {
  const locale = appStore((s) => s.locale);
  const count = appStore((s) =>
    kind === "live"
      ? s.filteredStreams.length
      : kind === "movies"
        ? s.filteredMovies.length
        : s.filteredSeries.length,
  );
  const hasSource = appStore((s) => s.source !== null);
  const texts = baseTexts(locale);
  return (
    <section
      data-tv-region="content"
      tabIndex={-1}
      className="flex min-h-0 flex-1 flex-col gap-4 p-8"
      data-catalogue={kind}
    >
      <h1 className="text-2xl font-semibold">{texts.nav[replay ? "replay" : kind]}</h1>
      {!hasSource ? (
        <button type="button" onClick={onProfiles} className="self-start">
          {texts.settings.profiles}
        </button>
      ) : kind === "live" ? (
        <>
          <p className="text-sm opacity-70">{count}</p>
          <LiveContent replay={replay} />
        </>
      ) : (
        <p>{count}</p>
      )}
    </section>
  );
}
