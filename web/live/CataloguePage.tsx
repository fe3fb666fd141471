// The catalogue page of the live, replay, film and series views.
// Stand-in: the view's name and how many items its selection holds.
import { appStore } from "../app/state/store";
import { baseTexts } from "../i18n/base";

export interface CataloguePageProps {
  kind: "live" | "movies" | "series";
  replay: boolean;
  onProfiles: () => void;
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
      className="flex flex-1 flex-col gap-4 p-8"
      data-catalogue={kind}
    >
      <h1 className="text-2xl font-semibold">{texts.nav[replay ? "replay" : kind]}</h1>
      {hasSource ? (
        <p>{count}</p>
      ) : (
        <button type="button" onClick={onProfiles} className="self-start">
          {texts.settings.profiles}
        </button>
      )}
    </section>
  );
}
