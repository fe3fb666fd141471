// The dialog in which the viewer shows, hides, protects and orders one kind's categories.
// It checks nothing itself: every way in goes through `openCategoryManager`.
import { useRef } from "react";
import { ArrowDown, ArrowUp, ChevronsUp, Eye, EyeOff, Lock, type LucideIcon } from "lucide-react";
import { Button } from "../../foundation/components/Button";
import { cn } from "../../foundation/components/cn";
import { Modal } from "../../foundation/components/Modal";
import { appStore } from "../../household/state/store";
import { categoryDisplayNames } from "../../catalog/categoryLabels";
import type { Category } from "../../catalog/types";
import {
  categoryState,
  emptyCategoryPrefs,
  sortCategoriesByPrefs,
  type CategoryPrefs,
  type CategoryState,
} from "../../household/categoryPrefs";
import { isCodeSet } from "../../household/parentalPin";
import { mainTexts } from "../../i18n/main";

export interface CategoryManagerProps {
  categories: readonly Category[];
  prefsKey: string;
  title: string;
  onClose: () => void;
}

export type MoveAct = "top" | "up" | "down";

/** Delay before the moved row's button takes the focus: the list has re-rendered by then. */
export const MOVE_FOCUS_MS = 30;

const STATE_ICONS: Record<CategoryState, LucideIcon> = { shown: Eye, hidden: EyeOff, locked: Lock };

export function nextCategoryState(state: CategoryState, codeSet: boolean): CategoryState {
  if (state === "shown") return "hidden";
  if (state === "hidden") return codeSet ? "locked" : "shown";
  return "shown";
}

function storedPrefs(key: string): CategoryPrefs {
  const all = appStore.getState().categoryPrefs;
  return Object.hasOwn(all, key) ? all[key] : emptyCategoryPrefs;
}

// Read from the central state at the time of the change: held keys outrun renders.
function savePrefs(key: string, change: Partial<CategoryPrefs>): void {
  appStore.getState().setCategoryPrefs(key, { ...storedPrefs(key), ...change, at: Date.now() });
}

export function CategoryManager({ categories, prefsKey, title, onClose }: CategoryManagerProps) {
  const locale = appStore((s) => s.locale);
  const codeSet = appStore((s) => isCodeSet(s.parentalPin));
  const prefs = appStore((s) =>
    Object.hasOwn(s.categoryPrefs, prefsKey) ? s.categoryPrefs[prefsKey] : emptyCategoryPrefs,
  );
  const listRef = useRef<HTMLDivElement>(null);
  const texts = mainTexts(locale);
  const names = categoryDisplayNames(categories);
  const ordered = sortCategoriesByPrefs(categories, prefs);
  const stateTexts = {
    shown: texts.stateShown,
    hidden: texts.stateHidden,
    locked: texts.stateLocked,
  };

  const setAll = (state: CategoryState) =>
    savePrefs(prefsKey, {
      states: Object.fromEntries(categories.map((c) => [String(c.category_id), state])),
    });

  const cycle = (category: Category) => {
    const current = categoryState(category, storedPrefs(prefsKey), codeSet, false);
    const id = String(category.category_id);
    const states = { ...storedPrefs(prefsKey).states, [id]: nextCategoryState(current, codeSet) };
    savePrefs(prefsKey, { states });
  };

  const focusLater = (id: string, act: MoveAct) => {
    setTimeout(() => {
      const buttons = listRef.current?.querySelectorAll<HTMLButtonElement>("[data-manage]") ?? [];
      let state: HTMLButtonElement | undefined;
      let move: HTMLButtonElement | undefined;
      for (const button of buttons) {
        if (button.getAttribute("data-manage") !== id) continue;
        const a = button.getAttribute("data-act");
        if (a === "state") state = button;
        else if (a === act) move = button;
      }
      const target = move && !move.disabled ? move : state;
      target?.focus();
      target?.scrollIntoView({ block: "nearest" });
    }, MOVE_FOCUS_MS);
  };

  const move = (id: string, act: MoveAct) => {
    const ids = sortCategoriesByPrefs(categories, storedPrefs(prefsKey)).map((c) =>
      String(c.category_id),
    );
    const from = ids.indexOf(id);
    if (from < 0) return;
    const to =
      act === "top" ? 0 : act === "up" ? Math.max(0, from - 1) : Math.min(ids.length - 1, from + 1);
    if (to === from) return;
    ids.splice(from, 1);
    ids.splice(to, 0, id);
    savePrefs(prefsKey, { order: ids });
    focusLater(id, act);
  };

  const moves: [MoveAct, LucideIcon, string][] = [
    ["top", ChevronsUp, texts.moveTop],
    ["up", ArrowUp, texts.moveUp],
    ["down", ArrowDown, texts.moveDown],
  ];

  return (
    <Modal
      open
      onClose={onClose}
      title={`${texts.manageCategories} · ${title}`}
      description={codeSet ? texts.manageHelp : `${texts.manageHelp} ${texts.lockNeedsPin}`}
      initialFocus='[data-act="state"]'
      className="max-w-2xl"
    >
      <div className="mb-4 flex gap-3">
        <Button type="button" variant="outline" data-show-all="" onClick={() => setAll("shown")}>
          {texts.showAll}
        </Button>
        <Button type="button" variant="outline" data-hide-all="" onClick={() => setAll("hidden")}>
          {texts.hideAll}
        </Button>
      </div>
      <div ref={listRef} className="flex flex-col gap-1" data-manage-list="">
        {ordered.map((category, index) => {
          const id = String(category.category_id);
          const name = names.get(id) ?? String(category.category_name ?? "");
          const state = categoryState(category, prefs, codeSet, false);
          const Icon = STATE_ICONS[state];
          const first = index === 0;
          const last = index === ordered.length - 1;
          return (
            <div key={id} className="flex items-center gap-2" data-manage-row={id}>
              <button
                type="button"
                className={cn("tv-category min-w-0 flex-1", state !== "shown" && "text-ink-faint")}
                data-manage={id}
                data-act="state"
                data-state={state}
                onClick={() => cycle(category)}
              >
                <Icon aria-hidden="true" className="h-5 w-5 shrink-0" />
                <span className="min-w-0 flex-1 truncate">{name}</span>
                <span
                  className={cn(
                    "text-sm",
                    state === "locked" && "rounded border border-line-strong px-2",
                  )}
                >
                  {stateTexts[state]}
                </span>
              </button>
              {moves.map(([act, MoveIcon, label]) => (
                <button
                  key={act}
                  type="button"
                  className="tv-utility"
                  data-manage={id}
                  data-act={act}
                  aria-label={`${label} · ${name}`}
                  disabled={act === "down" ? last : first}
                  onClick={() => move(id, act)}
                >
                  <MoveIcon aria-hidden="true" className="h-5 w-5" />
                </button>
              ))}
            </div>
          );
        })}
      </div>
    </Modal>
  );
}
