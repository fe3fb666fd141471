// The film or series page opened from a poster, over the catalogue page.
import { TitlePagesProvider } from "../../library/details/TitlePagesProvider";
import { MovieDetail } from "../../library/film/MovieDetail";
import { SeriesDetail } from "../../library/series/SeriesDetail";
import { closeItem, openItemStore } from "./openItem";

export function ItemDetailHost({ out }: { out: ReadonlySet<string> }) {
  const open = openItemStore((s) => s.item);
  if (!open) return null;
  return (
    <TitlePagesProvider>
      {open.kind === "series" ? (
        <SeriesDetail series={open.item} entry={open.members} out={out} onClose={closeItem} />
      ) : (
        <MovieDetail movie={open.item} entry={open.members} out={out} onClose={closeItem} />
      )}
    </TitlePagesProvider>
  );
}
