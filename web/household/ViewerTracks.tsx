// A viewer's audio and subtitle languages: the editor, its dialog and the settings section.
import { useId, useState } from "react";
import { Languages } from "lucide-react";
import { Button } from "../foundation/components/Button";
import { Choices } from "../foundation/components/Choices";
import { Modal } from "../foundation/components/Modal";
import { isAndroidShell } from "../foundation/native/environment";
import { languageChoices } from "./languageChoices";
import { SettingsSection } from "../foundation/components/SettingsSection";
import { appStore } from "./state/store";
import { fillText } from "../i18n/fill";
import { mainTexts } from "../i18n/main";
import { displayViewerName } from "./viewers";
import { useViewerTracks, useViewerTracksSummary, viewerOf } from "./viewerTracks";

// Choice values are texts; null (the interface language, or no subtitles) travels as "".
const toChoice = (value: string | null) => value ?? "";
const fromChoice = (value: string) => (value === "" ? null : value);

function ViewerTracksEditor({ viewerId }: { viewerId: string }) {
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const tracks = useViewerTracks(viewerId);
  const audioId = useId();
  const subtitlesId = useId();
  const labels = { locale, main: t };
  const options = (list: "audio" | "subtitles") =>
    languageChoices(list, labels).map((choice, index) => ({
      value: toChoice(choice.value),
      label: list === "subtitles" && index === 0 ? t.tracksOff : choice.label,
    }));
  return (
    <div className="flex flex-col gap-4" data-viewer-tracks={viewerId}>
      <p className="text-ink-soft">{t.tracksHelp}</p>
      <h3 id={audioId} className="font-semibold">
        {t.tracksAudio}
      </h3>
      <Choices
        labelledBy={audioId}
        size="default"
        current={toChoice(tracks.audio)}
        options={options("audio")}
        onPick={(value) =>
          appStore.getState().setViewerTracks(viewerId, { audio: fromChoice(value) })
        }
      />
      <h3 id={subtitlesId} className="font-semibold">
        {t.tracksSubtitles}
      </h3>
      <Choices
        labelledBy={subtitlesId}
        current={toChoice(tracks.subtitles)}
        options={options("subtitles")}
        onPick={(value) =>
          appStore.getState().setViewerTracks(viewerId, { subtitles: fromChoice(value) })
        }
      />
      {isAndroidShell ? null : <p className="text-ink-soft">{t.tracksMpvKeys}</p>}
      {tracks.series > 0 ? (
        <div>
          <Button
            type="button"
            variant="outline"
            onClick={() => appStore.getState().setViewerTracks(viewerId, { forgetSeries: true })}
          >
            {fillText(t.tracksForget, { n: tracks.series })}
          </Button>
        </div>
      ) : null}
    </div>
  );
}

export function ViewerTracksDialog({
  viewerId,
  onClose,
}: {
  viewerId: string;
  onClose: () => void;
}) {
  const t = mainTexts(appStore((s) => s.locale));
  const viewer = appStore((s) => s.viewers.find((v) => v.id === viewerId));
  const name = viewer ? displayViewerName(viewer, t.viewerMe) : "";
  return (
    <Modal
      open
      title={`${t.tracksTitle} · ${name}`}
      onClose={onClose}
      initialFocus='[aria-pressed="true"]'
      className="max-w-3xl"
    >
      <ViewerTracksEditor viewerId={viewerId} />
      <div className="mt-6 flex justify-end">
        <Button type="button" data-viewer-tracks-done="" onClick={onClose}>
          {t.viewersDone}
        </Button>
      </div>
    </Modal>
  );
}

export function ViewerTracksSection() {
  const locale = appStore((s) => s.locale);
  const t = mainTexts(locale);
  const viewerId = appStore((s) => s.activeViewerId);
  const viewer = appStore((s) => s.viewers.find((v) => v.id === s.activeViewerId));
  const summary = useViewerTracksSummary(viewerId);
  const [open, setOpen] = useState(false);
  const name = displayViewerName(viewer ?? { name: "" }, t.viewerMe);
  return (
    <SettingsSection
      name="tracks"
      title={
        <>
          <Languages aria-hidden="true" className="h-5 w-5" />
          {t.tracksTitle}
        </>
      }
    >
      {() => (
        <>
          <p className="text-ink-soft" data-status="">
            {`${viewerOf(locale, name)} · ${summary}`}
          </p>
          <div>
            <Button type="button" onClick={() => setOpen(true)}>
              {t.tracksChange}
            </Button>
          </div>
          {open ? <ViewerTracksDialog viewerId={viewerId} onClose={() => setOpen(false)} /> : null}
        </>
      )}
    </SettingsSection>
  );
}
