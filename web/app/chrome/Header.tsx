// The phone header: brand, breadcrumb (or the view tabs in landscape), search, viewer.
import { useState } from "react";
import { ChevronRight, Search } from "lucide-react";
import { useIsPhoneLandscape } from "../../foundation/display/deviceClasses";
import { appStore } from "../state/store";
import type { View } from "../../foundation/state/types";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { openSearch, searchFilterForView } from "../../library/search/searchStore";
import { NavBar } from "./NavBar";
import { useCategoryTitle } from "../../live/catalogue/useCategoryTitle";
import { HeaderViewerButton } from "./ViewerButton";
import { ViewerMenu } from "./ViewerMenu";

const CATALOGUE_VIEWS: ReadonlySet<View> = new Set(["live", "replay", "movies", "series"]);

// Search opens with the filter of the view it came from.
function openSearchFromHeader(): void {
  openSearch(searchFilterForView(appStore.getState().view));
}

export function Header() {
  const view = appStore((s) => s.view);
  const locale = appStore((s) => s.locale);
  const landscape = useIsPhoneLandscape();
  const categoryTitle = useCategoryTitle();
  const [menuOpen, setMenuOpen] = useState(false);
  const nav = baseTexts(locale).nav;

  return (
    <header className="tv-header border-b border-line bg-panel">
      <div className="flex items-center gap-2">
        <img
          src="/zibtv-icon.svg"
          alt=""
          className="tv-header-logo h-8 w-8 rounded-lg"
          draggable={false}
        />
        <span className="tv-header-title font-display text-xl font-semibold tracking-[-0.02em]">
          ZibTV
        </span>
      </div>
      {landscape ? (
        <NavBar inline />
      ) : (
        <nav
          aria-label={mainTexts(locale).breadcrumb}
          className="flex min-w-0 flex-1 items-center gap-1.5 text-ink-soft"
        >
          <span className="shrink-0 font-semibold text-ink">{nav[view]}</span>
          {CATALOGUE_VIEWS.has(view) ? (
            <>
              <ChevronRight aria-hidden="true" className="h-4 w-4 shrink-0" />
              <span className="truncate">{categoryTitle}</span>
            </>
          ) : null}
        </nav>
      )}
      <button
        type="button"
        aria-label={nav.search}
        title={nav.search}
        className="inline-flex h-10 w-10 shrink-0 items-center justify-center rounded-full text-ink-soft hover:bg-ink/[0.07]"
        onClick={openSearchFromHeader}
      >
        <Search aria-hidden="true" className="h-5 w-5" />
      </button>
      <div className="flex items-center">
        <HeaderViewerButton onOpen={() => setMenuOpen(true)} />
      </div>
      {menuOpen ? <ViewerMenu onClose={() => setMenuOpen(false)} /> : null}
    </header>
  );
}
