// Full-window choice of the viewer, with its manage mode. Leaving a kids viewer, adding and
// managing ask for the parental code while one is set.
import { useEffect, useRef, useState } from "react";
import { Check, Pencil, Plus } from "lucide-react";
import { useShallow } from "zustand/react/shallow";
import { Modal } from "../foundation/components/Modal";
import { appStore } from "./state/store";
import { mainTexts } from "../i18n/main";
import { moduleTexts } from "../i18n/moduleTexts";
import { isKidsViewer } from "./activeViewer";
import { isCodeSet } from "./parentalPin";
import { parentalPinRefusal } from "./pinTries";
import { PinDialog } from "./PinDialog";
import type { Viewer } from "./types";
import { ViewerAvatar } from "./ViewerAvatar";
import { ViewerEditor } from "./ViewerEditor";
import { closeWhoIsWatching, whoIsWatchingStore } from "./whoIsWatchingStore";
import { displayViewerName, liveViewers, maxViewers, newViewerId } from "./viewers";

const addTexts = moduleTexts({
  fr: { add: "Ajouter" },
  de: { add: "Hinzufügen" },
  en: { add: "Add" },
  it: { add: "Aggiungi" },
});

const FOCUS_DELAY_MS = 60;

interface Guard {
  label: string;
  action: () => void;
}

function guardNeeded(): boolean {
  const s = appStore.getState();
  return isKidsViewer(s) && isCodeSet(s.parentalPin);
}

export function WhoIsWatchingScreen() {
  const viewers = appStore(useShallow((s) => liveViewers(s.viewers)));
  const activeId = appStore((s) => s.activeViewerId);
  const locale = appStore((s) => s.locale);
  const manage = whoIsWatchingStore((s) => s.manage);
  const texts = mainTexts(locale);
  const [editing, setEditing] = useState<Viewer | null>(null);
  const [guard, setGuard] = useState<Guard | null>(null);
  const list = useRef<HTMLDivElement>(null);
  // The tile the viewer pressed last: focus comes back to it when a dialog over it closes.
  const pressed = useRef<{ id: string; add?: boolean } | null>(null);
  const dialogOpen = editing !== null || guard !== null;

  const guarded = (label: string, action: () => void) => {
    if (guardNeeded()) setGuard({ label, action });
    else action();
  };
  const setManage = (on: boolean) => whoIsWatchingStore.setState({ manage: on });

  // Manage mode asked for from elsewhere still needs the code.
  useEffect(() => {
    if (!whoIsWatchingStore.getState().manage || !guardNeeded()) return;
    setManage(false);
    setGuard({ label: texts.viewerPinManage, action: () => setManage(true) });
    // Only as the screen opens.
  }, []);

  useEffect(() => {
    if (dialogOpen) return;
    const timer = setTimeout(() => {
      const buttons = Array.from(
        list.current?.querySelectorAll<HTMLButtonElement>("button[data-viewer]") ?? [],
      );
      const byId = (id?: string | null) => buttons.find((b) => b.dataset.viewer === id);
      const addButton = pressed.current?.add
        ? list.current?.querySelector<HTMLElement>("[data-viewer-add]")
        : null;
      (byId(pressed.current?.id) ?? addButton ?? byId(activeId) ?? buttons[0])?.focus({
        preventScroll: true,
      });
    }, FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [activeId, manage, dialogOpen]);

  const choose = (viewer: Viewer) => {
    pressed.current = { id: viewer.id };
    if (manage) return setEditing(viewer);
    const go = () => {
      appStore.getState().switchViewer(viewer.id);
      closeWhoIsWatching();
    };
    if (viewer.kids || viewer.id === activeId) go();
    else guarded(texts.viewerPinLeave, go);
  };

  const add = () => {
    // Saved, the new tile takes focus; cancelled, the add button keeps it.
    const id = newViewerId();
    pressed.current = { id, add: true };
    guarded(texts.viewerPinManage, () => {
      setEditing({ id, name: "", color: viewers.length % 6, kids: false, at: 0 });
    });
  };

  return (
    <>
      <Modal
        open
        bare
        mediaNavigation
        label={manage ? texts.viewersManage : texts.whoTitle}
        onClose={closeWhoIsWatching}
        onBack={() => {
          if (!whoIsWatchingStore.getState().manage) return false;
          setManage(false);
          return true;
        }}
        className="h-screen max-h-none w-screen max-w-none rounded-none border-0 bg-deep"
      >
        <div
          className="flex min-h-full flex-col items-center justify-center gap-8 p-8"
          data-who-is-watching=""
          data-manage={manage ? "" : undefined}
        >
          <div className="flex items-center gap-3">
            <img src="/zibtv-icon.svg" alt="" className="h-10 w-10" />
            <span className="text-2xl font-semibold">ZibTV</span>
          </div>
          <div className="flex flex-col items-center gap-2 text-center">
            <h1 className="text-3xl font-semibold">
              {manage ? texts.viewersManage : texts.whoTitle}
            </h1>
            {manage ? <p className="max-w-xl text-ink-soft">{texts.viewerHelp}</p> : null}
          </div>
          <div ref={list} className="flex flex-wrap justify-center gap-6">
            {viewers.map((viewer) => {
              const name = displayViewerName(viewer, texts.viewerMe);
              const label =
                (viewer.kids ? `${name} (${texts.viewerKidsBadge})` : name) +
                (manage ? ` · ${texts.viewerEdit}` : "");
              return (
                <button
                  key={viewer.id}
                  type="button"
                  data-viewer={viewer.id}
                  aria-label={label}
                  className="tv-avatar flex flex-col items-center gap-2 rounded-xl p-2"
                  onClick={() => choose(viewer)}
                >
                  <span className="relative">
                    <ViewerAvatar viewer={viewer} size="lg" round badge={false} />
                    {manage ? (
                      <span className="absolute inset-0 flex items-center justify-center rounded-full bg-black/50">
                        <Pencil aria-hidden="true" className="h-8 w-8 text-white" />
                      </span>
                    ) : null}
                  </span>
                  <span className="text-lg">{name}</span>
                  {viewer.kids ? <span className="g-tag">{texts.viewerKidsBadge}</span> : null}
                </button>
              );
            })}
            {viewers.length < maxViewers ? (
              <button
                type="button"
                data-viewer-add=""
                className="tv-avatar flex flex-col items-center gap-2 rounded-xl p-2"
                onClick={add}
              >
                <span className="flex aspect-square w-[7rem] items-center justify-center rounded-full border-2 border-dashed border-line-strong sm:w-[min(8rem,22vh)]">
                  <Plus aria-hidden="true" className="h-10 w-10" />
                </span>
                <span className="text-lg">{addTexts(locale).add}</span>
              </button>
            ) : null}
          </div>
          <button
            type="button"
            data-viewers-manage=""
            className="tv-avatar flex items-center gap-2 rounded-md border border-line-strong px-5 py-2"
            onClick={() =>
              manage ? setManage(false) : guarded(texts.viewerPinManage, () => setManage(true))
            }
          >
            {manage ? (
              <Check aria-hidden="true" className="h-5 w-5" />
            ) : (
              <Pencil aria-hidden="true" className="h-5 w-5" />
            )}
            {manage ? texts.viewersDone : texts.viewersManage}
          </button>
        </div>
      </Modal>
      {guard ? (
        <PinDialog
          title={texts.pinTitle}
          label={guard.label}
          onClose={() => setGuard(null)}
          check={async (digits) => {
            const refused = await parentalPinRefusal(digits, texts);
            if (refused) return refused;
            setGuard(null);
            guard.action();
          }}
        />
      ) : null}
      {editing ? <ViewerEditor viewer={editing} onClose={() => setEditing(null)} /> : null}
    </>
  );
}
