// When a kind was last known up to date, beside its categories.
import { appStore } from "../../state/store";
import { baseTexts } from "../../../i18n/base";
import type { CatalogKind } from "../../cache/catalogFiles";
import { catalogLoadStore } from "../catalogLoadStore";
import { updatedText } from "./progressTexts";

export function CatalogUpdatedNote({ kind }: { kind: CatalogKind }) {
  const locale = appStore((s) => s.locale);
  const load = catalogLoadStore((s) => s[kind]);
  if (load.loading || load.loadedAt === undefined) return null;
  return (
    <p className="text-xs text-ink-faint" data-catalog-updated={kind}>
      {updatedText(load.loadedAt, Date.now(), locale, baseTexts(locale))}
    </p>
  );
}
