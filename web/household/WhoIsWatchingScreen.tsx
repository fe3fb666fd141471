// Full-window choice of the viewer.
// Stand-in: the live viewers as buttons; manage mode, adding and the parental guard come later.
import { useEffect, useRef } from "react";
import { useShallow } from "zustand/react/shallow";
import { Modal } from "../app/components/Modal";
import { appStore } from "../app/state/store";
import { switchViewer } from "../app/state/actions";
import { mainTexts } from "../i18n/main";
import { ViewerAvatar } from "./ViewerAvatar";
import { closeWhoIsWatching } from "./whoIsWatchingStore";
import { displayViewerName, liveViewers } from "./viewers";

export function WhoIsWatchingScreen() {
  const viewers = appStore(useShallow((s) => liveViewers(s.viewers)));
  const activeId = appStore((s) => s.activeViewerId);
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => {
      const buttons = list.current?.querySelectorAll<HTMLButtonElement>("button[data-viewer]");
      const active = Array.from(buttons ?? []).find((b) => b.dataset.viewer === activeId);
      (active ?? buttons?.[0])?.focus({ preventScroll: true });
    }, 60);
    return () => clearTimeout(timer);
  }, [activeId]);

  return (
    <Modal open bare mediaNavigation label={texts.whoTitle} onClose={closeWhoIsWatching}>
      <div className="flex flex-col items-center gap-8 p-8" data-who-is-watching="">
        <h1 className="text-3xl font-semibold">{texts.whoTitle}</h1>
        <div ref={list} className="flex flex-wrap justify-center gap-6">
          {viewers.map((viewer) => {
            const name = displayViewerName(viewer, texts.viewerMe);
            return (
              <button
                key={viewer.id}
                type="button"
                data-viewer={viewer.id}
                aria-label={viewer.kids ? `${name} (${texts.viewerKidsBadge})` : name}
                className="flex flex-col items-center gap-2"
                onClick={() => {
                  switchViewer(viewer.id);
                  closeWhoIsWatching();
                }}
              >
                <ViewerAvatar viewer={viewer} size="tile" round badge={false} />
                <span>{name}</span>
              </button>
            );
          })}
        </div>
      </div>
    </Modal>
  );
}
