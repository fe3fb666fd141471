// The film or series page opened from a poster, over the catalogue page.
import { MovieDetail } from "../../library/film/MovieDetail";
import { SeriesDetail } from "../../library/series/SeriesDetail";
import { closeItem, openItemStore } from "./openItem";

export function ItemDetailHost({ out }: { out: ReadonlySet<string> }) {
  const open = openItemStore((s) => s.item);
  if (!open) return null;
  if (open.kind === "series")
    return <SeriesDetail series={open.item} entry={open.members} out={out} onClose={closeItem} />;
  return <MovieDetail movie={open.item} entry={open.members} out={out} onClose={closeItem} />;
}
