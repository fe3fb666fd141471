// Stand-in: the episodes page until it is built: one button per episode, the loading state,
// and the error with its retry.
import { Modal } from "../../app/components/Modal";
import { appStore } from "../../app/state/store";
import { displayTitle } from "../../catalog/displayTitles";
import type { Episode, Season, Series } from "../../catalog/types";
import { baseTexts } from "../../i18n/base";
import { orderEpisodes } from "../episodes/playlist";

export interface SeriesEpisodesProps {
  series: Series;
  seasons: readonly Season[];
  loading: boolean;
  error: string | undefined;
  reload(): void;
  startEpisode?: Episode;
  onStart(episode: Episode): void;
  onClose(): void;
}

export function SeriesEpisodesStandIn(props: SeriesEpisodesProps) {
  const { series, seasons, loading, error, reload, startEpisode, onStart, onClose } = props;
  const locale = appStore((s) => s.locale);
  const texts = baseTexts(locale);
  const episodes = orderEpisodes(seasons);
  const first = startEpisode ? `[data-episode="${startEpisode.id}"]` : "[data-episode]";
  return (
    <Modal
      open
      onClose={onClose}
      title={displayTitle(series.name, "series")}
      mediaNavigation
      initialFocus={error ? "[data-episodes-retry]" : first}
      className="h-[100dvh] max-h-none w-screen max-w-none"
    >
      <div data-episodes-page="" className="flex flex-col gap-2">
        {error ? (
          <>
            <p role="alert">{error}</p>
            <button type="button" data-episodes-retry="" className="g-button" onClick={reload}>
              {texts.live.retry}
            </button>
          </>
        ) : loading ? (
          <p aria-busy="true">…</p>
        ) : (
          episodes.map((episode) => (
            <button
              key={episode.id}
              type="button"
              data-episode={episode.id}
              className="g-button text-left"
              onClick={() => onStart(episode)}
            >
              {`S${episode.season} E${episode.number}${episode.title ? ` · ${episode.title}` : ""}`}
            </button>
          ))
        )}
      </div>
    </Modal>
  );
}
