// One group of radio items of the tracks panel: a column of tracks, or a row of choices.
import { cn } from "../../foundation/components/cn";

export interface TrackItem {
  label: string;
  checked: boolean;
  pick: () => void;
}

interface TrackColumnProps {
  title?: string;
  items: readonly TrackItem[];
  /** Shown under the items; "" for none. */
  empty: string;
  /** Accessible name when there is no title. */
  label?: string;
  /** A row lays its items out in two columns and moves by visual line. */
  row?: boolean;
  /** The title is read to screen readers only. */
  titleHidden?: boolean;
  /** Items per line of a row. */
  columns?: 2 | 3;
}

export function TrackColumn(props: TrackColumnProps) {
  const { title, items, empty, label, row, titleHidden, columns = 2 } = props;
  return (
    <div
      role="radiogroup"
      aria-label={title || label}
      data-track-group={row ? "row" : "column"}
      className="min-w-0 flex-1"
    >
      {title && (
        <h3
          className={cn(
            "mb-2 text-sm font-semibold uppercase text-ink-soft",
            titleHidden && "sr-only",
          )}
        >
          {title}
        </h3>
      )}
      <div
        className={
          !row
            ? "flex flex-col gap-1"
            : columns === 3
              ? "grid grid-cols-3 gap-2"
              : "grid grid-cols-2 gap-2"
        }
      >
        {items.map((item, i) => (
          <button
            key={i}
            type="button"
            role="radio"
            aria-checked={item.checked}
            data-track-item=""
            title={item.label}
            onClick={item.pick}
            className={cn(
              "truncate rounded-md px-3 py-2 text-left text-base text-ink hover:bg-ink/10",
              "focus-visible:bg-ink focus-visible:text-on-focus",
              item.checked && "font-semibold ring-1 ring-ink/60",
            )}
          >
            {item.label}
          </button>
        ))}
      </div>
      {empty && <p className="mt-2 text-sm text-ink-faint">{empty}</p>}
    </div>
  );
}
