// The phone's bar of the five main views: at the bottom held upright, in the header in landscape.
import { setView } from "../state/actions";
import { appStore } from "../state/store";
import { cn } from "../../foundation/components/cn";
import { baseTexts } from "../../i18n/base";
import { NAV_BAR_VIEWS, VIEW_ICONS } from "./views";

export function NavBar({ inline = false }: { inline?: boolean }) {
  const view = appStore((s) => s.view);
  const nav = baseTexts(appStore((s) => s.locale)).nav;
  return (
    <nav
      aria-label={nav[view]}
      className={
        inline
          ? "flex min-w-0 flex-1 items-center justify-center gap-1"
          : "flex shrink-0 items-stretch justify-around border-t border-line bg-panel pb-[env(safe-area-inset-bottom)]"
      }
    >
      {NAV_BAR_VIEWS.map((item) => {
        const Icon = VIEW_ICONS[item];
        const current = item === view;
        return (
          <button
            key={item}
            type="button"
            aria-current={current ? "page" : undefined}
            onClick={() => setView(item)}
            className={cn(
              "relative flex items-center text-ink-soft",
              inline
                ? "gap-1.5 rounded-md px-2.5 py-1.5 text-sm"
                : "flex-1 flex-col gap-1 py-2 text-xs",
              current && "font-bold text-ink",
            )}
          >
            <Icon
              aria-hidden="true"
              strokeWidth={current ? 2.25 : 1.75}
              className={inline ? "h-5 w-5" : "h-6 w-6"}
            />
            <span>{nav[item]}</span>
            {current ? (
              <span
                aria-hidden="true"
                className="absolute bottom-0 left-1/2 h-[0.2rem] w-6 -translate-x-1/2 rounded-full bg-brand"
              />
            ) : null}
          </button>
        );
      })}
    </nav>
  );
}
