// Gives the film and series pages to the actor pages opened under it (see titlePages.ts).
import type { ReactNode } from "react";
import { MovieDetail } from "../film/MovieDetail";
import { SeriesDetail } from "../series/SeriesDetail";
import { TitlePagesContext, type TitlePages } from "./titlePages";

const PAGES: TitlePages = { MovieDetail, SeriesDetail };

export function TitlePagesProvider({ children }: { children: ReactNode }) {
  return <TitlePagesContext.Provider value={PAGES}>{children}</TitlePagesContext.Provider>;
}
