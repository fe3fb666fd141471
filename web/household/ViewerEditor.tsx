// Adding or editing a viewer: name, picture, colour, kids flag, languages, removal.
import { useId, useState } from "react";
import { Check, ChevronRight } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { Input } from "../foundation/components/Input";
import { Modal } from "../foundation/components/Modal";
import { appStore } from "./state/store";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { AvatarPicker } from "./AvatarPicker";
import { avatarChoiceLabel, avatarTexts } from "./avatarTexts";
import { avatarRowOf, isAvatarName, letterAvatar, suggestAvatar, viewerAvatar } from "./avatars";
import { handleFieldArrowKeys } from "./fieldArrowKeys";
import { cutViewerName } from "./normalizeViewers";
import type { Viewer } from "./types";
import { ViewerAvatar } from "./ViewerAvatar";
import { ViewerTracksDialog } from "./ViewerTracks";
import { displayViewerName, mainViewerId, viewerColours } from "./viewers";
import { useViewerTracksSummary } from "./viewerTracks";

interface ViewerEditorProps {
  viewer: Viewer;
  onClose: () => void;
}

// The chooser and the languages open over the form; the removal question replaces it.
type Sub = "form" | "picker" | "tracks" | "confirm";

export function ViewerEditor({ viewer, onClose }: ViewerEditorProps) {
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const pictureTexts = avatarTexts(locale);
  const viewers = appStore((s) => s.viewers);
  const existing = viewers.some((v) => v.id === viewer.id && !v.deleted);
  const [name, setName] = useState(viewer.name);
  const [color, setColor] = useState(viewer.color);
  const [kids, setKids] = useState(viewer.kids);
  const [picked, setPicked] = useState<string | null>(null);
  const [sub, setSub] = useState<Sub>("form");
  const summary = useViewerTracksSummary(viewer.id);
  const colourId = useId();
  const kidsHelpId = useId();

  // Before a pick: the viewer's own picture, which a change of the kids flag never replaces;
  // a suggestion for a new viewer, or for one whose automatic picture follows the flag.
  const ownPicture = viewer.avatar === letterAvatar || isAvatarName(viewer.avatar);
  const choice =
    picked ??
    (existing && (kids === viewer.kids || ownPicture)
      ? (viewerAvatar(viewer, viewers) ?? letterAvatar)
      : suggestAvatar(viewers, kids, viewer.id));
  const draft: Viewer = { ...viewer, name, color, kids };
  const title = existing ? t.viewerEdit : t.viewerAdd;
  const trimmed = name.trim();
  const canSave = trimmed !== "" || viewer.id === mainViewerId;

  const save = () => {
    if (!canSave) return;
    const now = Date.now();
    const avatarAt =
      viewer.avatar !== undefined && viewer.avatar === choice && viewer.avatarAt !== undefined
        ? viewer.avatarAt
        : now;
    appStore.getState().saveViewer({
      ...viewer,
      name: cutViewerName(trimmed),
      color,
      avatar: choice,
      avatarAt,
      kids,
      at: now,
    });
    onClose();
  };

  return (
    <>
      <Modal
        open
        title={title}
        onClose={onClose}
        initialFocus="[data-viewer-name]"
        onBack={() => {
          if (sub !== "confirm") return false;
          setSub("form");
          return true;
        }}
      >
        {sub === "confirm" ? (
          <div className="flex flex-col gap-6" data-viewer-delete-confirm="">
            <p>
              {fillText(t.viewerDeleteConfirm, { name: displayViewerName(viewer, t.viewerMe) })}
            </p>
            <div className="flex justify-end gap-3">
              <Button
                type="button"
                variant="destructive"
                onClick={() => {
                  appStore.getState().removeViewer(viewer.id);
                  onClose();
                }}
              >
                {t.viewerDelete}
              </Button>
              <Button type="button" variant="outline" autoFocus onClick={() => setSub("form")}>
                {t.cancel}
              </Button>
            </div>
          </div>
        ) : (
          <form
            className="flex flex-col gap-5"
            data-viewer-editor={viewer.id}
            onSubmit={(event) => {
              event.preventDefault();
              save();
            }}
          >
            <Input
              data-viewer-name=""
              aria-label={t.viewerName}
              maxLength={30}
              placeholder={viewer.id === mainViewerId ? t.viewerMe : t.viewerName}
              value={name}
              onChange={(event) => setName(event.currentTarget.value.slice(0, 30))}
              onKeyDown={handleFieldArrowKeys}
            />
            <div className="flex items-center gap-4">
              <ViewerAvatar viewer={draft} picture={choice} size="tile" round badge={false} />
              <div className="flex flex-col items-start gap-2">
                <Button
                  type="button"
                  variant="outline"
                  data-avatar-change=""
                  onKeyDown={(event) => {
                    if (event.key === "ArrowLeft") {
                      event.preventDefault();
                      event.stopPropagation();
                    }
                  }}
                  onClick={() => setSub("picker")}
                >
                  {pictureTexts.change}
                </Button>
                <span className="text-ink-soft" data-avatar-label="">
                  {avatarChoiceLabel(pictureTexts, avatarRowOf(choice), choice)}
                </span>
              </div>
            </div>
            {choice === letterAvatar ? (
              <fieldset className="flex flex-col gap-2" aria-labelledby={colourId}>
                <legend id={colourId} className="font-semibold">
                  {t.viewerColor}
                </legend>
                <div className="flex flex-wrap gap-3">
                  {viewerColours.map((colour, index) => (
                    <button
                      key={colour}
                      type="button"
                      data-colour={index}
                      aria-label={`${t.viewerColor} ${index + 1}`}
                      aria-pressed={color === index}
                      className="tv-avatar flex h-10 w-10 items-center justify-center rounded-full"
                      style={{ background: colour }}
                      onClick={() => setColor(index)}
                    >
                      {color === index ? (
                        <Check aria-hidden="true" className="h-5 w-5 text-white" />
                      ) : null}
                    </button>
                  ))}
                </div>
              </fieldset>
            ) : null}
            <label className="flex items-start gap-3">
              <input
                type="checkbox"
                data-viewer-kids=""
                className="mt-1 h-5 w-5"
                checked={kids}
                aria-describedby={kidsHelpId}
                onChange={(event) => setKids(event.currentTarget.checked)}
              />
              <span className="flex flex-col">
                <span className="font-semibold">{t.viewerKids}</span>
                <span id={kidsHelpId} className="text-ink-soft">
                  {t.viewerKidsHelp}
                </span>
              </span>
            </label>
            {existing ? (
              <button
                type="button"
                data-viewer-tracks-open=""
                className="g-row flex items-center justify-between gap-3 rounded-md px-3 py-2 text-left"
                onClick={() => setSub("tracks")}
              >
                <span className="flex flex-col">
                  <span className="font-semibold">{t.tracksTitle}</span>
                  <span className="text-ink-soft">{summary}</span>
                </span>
                <ChevronRight aria-hidden="true" />
              </button>
            ) : null}
            <div className="flex flex-wrap justify-end gap-3">
              {existing && viewer.id !== mainViewerId ? (
                <Button type="button" variant="destructive" onClick={() => setSub("confirm")}>
                  {t.viewerDelete}
                </Button>
              ) : null}
              <Button type="submit" disabled={!canSave}>
                {t.viewerSave}
              </Button>
              <Button type="button" variant="outline" onClick={onClose}>
                {t.cancel}
              </Button>
            </div>
          </form>
        )}
      </Modal>
      {sub === "picker" ? (
        <AvatarPicker
          viewer={draft}
          current={choice}
          subtitle={trimmed ? `${trimmed} · ${title}` : title}
          onPick={(picture) => {
            setPicked(picture);
            setSub("form");
          }}
          onClose={() => setSub("form")}
        />
      ) : null}
      {sub === "tracks" ? (
        <ViewerTracksDialog viewerId={viewer.id} onClose={() => setSub("form")} />
      ) : null}
    </>
  );
}
