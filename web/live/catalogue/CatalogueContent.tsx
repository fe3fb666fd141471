// The right side of the catalogue page: the first rule that applies decides what shows.
import { useMemo, type ReactNode } from "react";
import { Lock } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { PosterGrid } from "../../foundation/navigation/grid/PosterGrid";
import type { PosterFields } from "../../foundation/navigation/grid/GridPoster";
import { appStore } from "../../household/state/store";
import { CatalogLoadProgress } from "../../catalog/pipeline/display/CatalogLoadProgress";
import type { LiveStream, Movie, Series } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { LiveChannelList } from "../list/LiveChannelList";
import { keptReplayRows } from "../replays/keptReplayRows";
import { replayHistoryRows } from "../../catalog/records/replayResume";
import { KeptReplayList, ReplayHistoryList } from "../replays/ReplayRowLists";
import type { CatalogueKind } from "./catalogueKinds";

export type ContentRule =
  "protected" | "noSource" | "kept" | "replayHistory" | "channels" | "posters";

export function contentRule(input: {
  protectedShown: boolean;
  source: string | null;
  kind: CatalogueKind;
  replay: boolean;
  selection: string | null;
}): ContentRule {
  const { source, kind, replay, selection } = input;
  if (input.protectedShown) return "protected";
  if (source === null || (source === "m3u" && kind !== "live")) return "noSource";
  if (replay && selection === "kept") return "kept";
  if (replay && selection === "history") return "replayHistory";
  return kind === "live" ? "channels" : "posters";
}

export interface CatalogueContentProps {
  rule: ContentRule;
  kind: CatalogueKind;
  replay: boolean;
  selection: string | null;
  memoryKey: string;
  label: string;
  loading: boolean;
  /** The rows of the selection are being made: an empty list says nothing meanwhile. */
  waiting?: boolean;
  channels: readonly LiveStream[];
  posters: readonly (Movie | Series)[];
  unfiltered: number;
  poster: (item: Movie | Series) => PosterFields;
  onOpenItem: (item: Movie | Series) => void;
  onUnlock: () => void;
  onProfiles: () => void;
}

function Centered({ children }: { children: ReactNode }) {
  return (
    <div
      data-tv-region="content"
      tabIndex={-1}
      className="tv-region flex min-h-0 flex-1 flex-col items-center justify-center gap-4 p-8 text-center"
    >
      {children}
    </div>
  );
}

function ReplayLists(props: CatalogueContentProps & { rule: "kept" | "replayHistory" }) {
  const { channels, memoryKey, loading, rule } = props;
  const locale = appStore((s) => s.locale);
  const profileId = appStore((s) => s.activeProfileId);
  const resume = appStore((s) => s.resumePositions);
  const kept = appStore((s) => s.replayKept);
  const texts = mainTexts(locale);
  const downloading = baseTexts(locale).catalog.downloading;
  const rows = useMemo(
    () =>
      !profileId
        ? []
        : rule === "kept"
          ? keptReplayRows(kept, profileId, channels)
          : replayHistoryRows(resume, profileId, channels),
    [rule, profileId, kept, resume, channels],
  );
  if (rule === "kept")
    return (
      <KeptReplayList
        entries={rows as ReturnType<typeof keptReplayRows>}
        memoryKey={memoryKey}
        emptyLabel={loading ? downloading : texts.keptEmpty}
      />
    );
  return (
    <ReplayHistoryList
      entries={rows as ReturnType<typeof replayHistoryRows>}
      memoryKey={memoryKey}
      emptyLabel={loading ? downloading : texts.replayHistoryEmpty}
    />
  );
}

export function CatalogueContent(props: CatalogueContentProps) {
  const { rule, kind, replay, selection, memoryKey, loading } = props;
  const locale = appStore((s) => s.locale);
  const source = appStore((s) => s.source);
  const anyLoaded = appStore((s) =>
    kind === "live"
      ? s.liveStreams.length > 0
      : kind === "movies"
        ? s.movies.length > 0
        : s.series.length > 0,
  );
  const texts = mainTexts(locale);
  const base = baseTexts(locale);

  if (rule === "protected")
    return (
      <Centered>
        <Lock aria-hidden="true" className="h-12 w-12" />
        <h2 className="text-xl font-semibold" data-locked-category="">
          {texts.lockedCategory}
        </h2>
        <p className="text-ink-soft">{texts.lockedHint}</p>
        <Button type="button" onClick={props.onUnlock} data-pin-enter="">
          {texts.pinEnterButton}
        </Button>
      </Centered>
    );
  if (rule === "noSource")
    return (
      <Centered>
        <p data-no-source="">{source !== null ? texts.xtreamOnly : base.profile.setupHint}</p>
        <Button type="button" onClick={props.onProfiles}>
          {texts.noSource}
        </Button>
      </Centered>
    );
  if (rule === "kept" || rule === "replayHistory") return <ReplayLists {...props} rule={rule} />;
  if (rule === "channels")
    return (
      // No key: a new category is new rows for the same list, and the preview goes on.
      <LiveChannelList
        streams={props.channels}
        memoryKey={memoryKey}
        emptyLabel={props.waiting ? "" : loading ? base.catalog.downloading : base.live.noChannels}
        replay={replay}
        ordering={!replay && selection === "favorites"}
      />
    );

  const empty: ReactNode =
    !anyLoaded && loading ? (
      <CatalogLoadProgress kind={kind} variant="block" />
    ) : loading ? (
      base.catalog.downloading
    ) : props.unfiltered > 0 ? (
      texts.noFilteredTitles
    ) : (
      `${kind === "movies" ? base.movies.noMovies : texts.seriesEmpty} ${texts.emptyHint}`
    );
  return (
    // No key: a new selection or order fills the same tiles, so only what changed is drawn.
    <PosterGrid
      items={props.posters}
      memoryKey={memoryKey}
      poster={props.poster}
      onSelect={props.onOpenItem}
      label={props.label}
      emptyLabel={empty}
    />
  );
}
