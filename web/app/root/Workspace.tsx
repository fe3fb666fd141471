// The workspace: the side menu beside the main area, sliding by the focused panel.
import type { ReactNode } from "react";
import { SideMenu } from "../chrome/SideMenu";
import type { FullscreenControl } from "../../foundation/display/useFullscreen";
import { focusParentRegion } from "../../foundation/navigation/regions";
import { useFocusedPanel } from "../../foundation/navigation/useFocusedPanel";

interface WorkspaceProps {
  phone: boolean;
  screen: FullscreenControl;
  children: ReactNode;
}

export function Workspace({ phone, screen, children }: WorkspaceProps) {
  const panel = useFocusedPanel();
  return (
    <div className="tv-workspace flex min-h-0 flex-1" data-panel={panel}>
      {phone ? null : (
        <SideMenu
          collapsed={panel !== "menu"}
          fullscreen={screen.fullscreen}
          fullscreenBusy={screen.busy}
          onToggleFullscreen={screen.toggle}
        />
      )}
      {!phone && panel === "none" ? (
        <div className="tv-edge" aria-hidden="true" onClick={() => focusParentRegion("content")} />
      ) : null}
      {children}
    </div>
  );
}
