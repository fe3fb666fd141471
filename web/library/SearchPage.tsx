// The search view.
// Stand-in: the view's heading until the search is built.
import { appStore } from "../app/state/store";
import { baseTexts } from "../i18n/base";

export function SearchPage() {
  const locale = appStore((s) => s.locale);
  return (
    <section
      data-tv-region="content"
      tabIndex={-1}
      className="flex flex-1 flex-col gap-4 p-8"
      data-search=""
    >
      <h1 className="text-2xl font-semibold">{baseTexts(locale).nav.search}</h1>
    </section>
  );
}
