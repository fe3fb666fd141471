// The side menu, the "menu" focus region. Moving through it with the remote previews a view
// only where the user pauses; OK shows it at once and enters it.
import { useEffect, useRef } from "react";
import { Maximize, Minimize } from "lucide-react";
import { isAndroidShell } from "../../foundation/native/environment";
import { focusRegion } from "../../foundation/navigation/regions";
import { setView } from "../state/actions";
import { appStore } from "../state/store";
import type { View } from "../../foundation/state/types";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { MenuViewerButton } from "./ViewerButton";
import { MENU_FOCUS_SWITCH_MS, MENU_VIEWS, VIEW_ICONS } from "./views";
import { useSourceLabel } from "./useSourceLabel";

export interface SideMenuProps {
  collapsed: boolean;
  fullscreen: boolean;
  fullscreenBusy: boolean;
  onToggleFullscreen: () => void;
}

/** Home and search have no category panel: entering them goes straight to the content. */
function regionAfterMenu(view: View): "content" | "categories" {
  return view === "home" || view === "search" ? "content" : "categories";
}

export function SideMenu({
  collapsed,
  fullscreen,
  fullscreenBusy,
  onToggleFullscreen,
}: SideMenuProps) {
  const view = appStore((s) => s.view);
  const locale = appStore((s) => s.locale);
  const sourceLabel = useSourceLabel();
  const base = baseTexts(locale);
  const nav = base.nav;
  const main = mainTexts(locale);
  const controls = seriesControlsTexts(locale).controls;
  const pending = useRef<number | undefined>(undefined);

  const cancelSwitch = () => {
    if (pending.current !== undefined) window.clearTimeout(pending.current);
    pending.current = undefined;
  };
  useEffect(() => cancelSwitch, []);

  // Only a move within the menu switches: focus placed on it from outside can land on an
  // item still marked from before a switch, and must not send the view back there.
  const onItemFocus = (item: View, from: EventTarget | null) => {
    cancelSwitch();
    if (item === appStore.getState().view) return;
    if (!(from instanceof Element) || from.closest('[data-tv-region="menu"]') === null) return;
    pending.current = window.setTimeout(() => {
      pending.current = undefined;
      setView(item);
    }, MENU_FOCUS_SWITCH_MS);
  };

  const activate = (item: View) => {
    cancelSwitch();
    setView(item);
    requestAnimationFrame(() => focusRegion(regionAfterMenu(item)));
  };

  const screenLabel = fullscreen ? controls.exitFullscreen : controls.fullscreen;
  const ScreenIcon = fullscreen ? Minimize : Maximize;
  return (
    <aside
      data-tv-region="menu"
      tabIndex={-1}
      aria-label={main.menu}
      className={collapsed ? "tv-menu tv-region tv-menu-collapsed" : "tv-menu tv-region"}
    >
      <h2 className="sr-only">{main.menu}</h2>
      <div className="tv-brand">
        <img
          src="/zibtv-icon.svg"
          alt=""
          className="h-10 w-10 shrink-0 rounded-lg"
          draggable={false}
        />
        <div className="min-w-0 flex-1">
          <div className="font-display text-xl font-semibold tracking-[-0.02em]">ZibTV</div>
          <div className="truncate text-sm text-ink-faint">{sourceLabel}</div>
        </div>
        <MenuViewerButton />
      </div>
      <nav className="flex flex-col gap-1 px-2">
        {MENU_VIEWS.map((item) => {
          const Icon = VIEW_ICONS[item];
          const current = item === view;
          return (
            <button
              key={item}
              type="button"
              data-tv-selected={current ? "true" : undefined}
              aria-current={current ? "page" : undefined}
              aria-label={nav[item]}
              title={nav[item]}
              className={current ? "tv-menu-item tv-selected" : "tv-menu-item"}
              onFocus={(event) => onItemFocus(item, event.relatedTarget)}
              onBlur={cancelSwitch}
              onClick={() => activate(item)}
            >
              <Icon aria-hidden="true" className="h-5 w-5 shrink-0" />
              <span className="flex-1 truncate">{nav[item]}</span>
              <span className="tv-aside" aria-hidden="true">
                ›
              </span>
            </button>
          );
        })}
      </nav>
      {isAndroidShell ? null : (
        <div className="mt-auto px-2 pb-4 pt-2">
          {/* aria-disabled, not disabled: a focused button that becomes disabled loses the
              focus, and the remote would be left with nothing focused. */}
          <button
            type="button"
            className="tv-utility w-full"
            aria-disabled={fullscreenBusy ? "true" : undefined}
            aria-pressed={fullscreen}
            aria-label={screenLabel}
            title={screenLabel}
            data-fullscreen-button=""
            onClick={() => {
              if (!fullscreenBusy) onToggleFullscreen();
            }}
          >
            <ScreenIcon aria-hidden="true" className="h-5 w-5 shrink-0" />
            <span className="flex-1 truncate">{base.player.fullscreen}</span>
            <kbd className="tv-aside font-sans text-xs">F11</kbd>
          </button>
        </div>
      )}
    </aside>
  );
}
