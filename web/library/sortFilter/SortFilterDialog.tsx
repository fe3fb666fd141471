// The sort and filter dialog of the film and series pages: five lines that step through
// the kind's order and filter; every change is stored at once.
import { useRef } from "react";
import { X } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { Modal } from "../../foundation/components/Modal";
import { useIsTouch } from "../../foundation/display/deviceClasses";
import { appStore } from "../../household/state/store";
import type { CatalogKind } from "../../foundation/state/types";
import { isFilterActive, noCatalogFilter } from "../../catalog/filtering";
import { fillText } from "../../i18n/fill";
import { mainTexts } from "../../i18n/main";
import { FilterLine } from "./FilterLine";
import { filterVersionLabel, filterYearLabel, sortOrderLabel } from "./sortFilterLabels";
import { stepFilter, stepOrder, type FilterLine as Line } from "./sortFilterSteps";

interface SortFilterDialogProps {
  kind: CatalogKind;
  onClose: () => void;
}

const ORDER_LINE = '[data-filter-line="order"]';

export function SortFilterDialog({ kind, onClose }: SortFilterDialogProps) {
  const locale = appStore((s) => s.locale);
  const order = appStore((s) => s.catalogSort[kind]);
  const filter = appStore((s) => s.catalogFilters[kind]);
  const touch = useIsTouch();
  const orderLine = useRef<HTMLButtonElement>(null);
  const texts = mainTexts(locale);

  // Read at the time of the step: held keys can step faster than the dialog renders.
  const step = (line: Line, by: 1 | -1) => {
    const s = appStore.getState();
    if (line === "order")
      appStore.getState().setCatalogSort(kind, stepOrder(s.catalogSort[kind], by));
    else appStore.getState().setCatalogFilter(kind, stepFilter(s.catalogFilters[kind], line, by));
  };

  const lines: [Line, string, string][] = [
    ["order", texts.sortOrder, sortOrderLabel(texts, order)],
    ["year", texts.filterYear, filterYearLabel(texts, filter.year)],
    [
      "rating",
      texts.filterRating,
      filter.rating === undefined
        ? texts.filterAll
        : fillText(texts.filterRatingMin, { n: filter.rating }),
    ],
    ["uhd", texts.filterUhd, filter.uhd ? texts.filterYes : texts.filterNo],
    [
      "version",
      texts.filterVersion,
      filter.version === undefined ? texts.filterAll : filterVersionLabel(locale, filter.version),
    ],
  ];

  const clear = () => {
    appStore.getState().setCatalogFilter(kind, noCatalogFilter);
    orderLine.current?.focus();
  };

  return (
    <Modal
      open
      onClose={onClose}
      title={texts.sortFilter}
      description={touch ? texts.sortFilterHelpTouch : texts.sortFilterHelp}
      initialFocus={ORDER_LINE}
    >
      <div className="flex flex-col gap-2">
        {lines.map(([line, label, value]) => (
          <FilterLine
            key={line}
            ref={line === "order" ? orderLine : undefined}
            line={line}
            label={label}
            value={value}
            touch={touch}
            onStep={(by) => step(line, by)}
          />
        ))}
        {isFilterActive(filter) ? (
          <Button variant="outline" className="mt-2 self-start" onClick={clear}>
            <X aria-hidden="true" className="h-4 w-4" />
            {texts.clearFilters}
          </Button>
        ) : null}
      </div>
    </Modal>
  );
}
