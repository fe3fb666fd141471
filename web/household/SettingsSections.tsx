// The household's settings sections as the settings page hosts them. Until the household
// engine is part of this build each only says where things stand.
import { appStore } from "../app/state/store";
import { mainTexts } from "../i18n/main";
import { languageDisplayName } from "./languageDisplayName";
import { syncStore } from "./syncStore";

function StatusSection(props: { name: string; title: string; status: string }) {
  return (
    <section className="flex flex-col gap-2" data-settings-section={props.name}>
      <h3 className="text-xl font-semibold">{props.title}</h3>
      <p className="text-ink-soft" data-status="">
        {props.status}
      </p>
    </section>
  );
}

export function ViewerTracksSection() {
  const locale = appStore((s) => s.locale);
  const audio = appStore((s) => s.audioLanguage);
  const subtitles = appStore((s) => s.subtitleLanguage);
  const t = mainTexts(locale);
  const audioName = audio ? languageDisplayName(audio, locale) : t.tracksAudioOriginal;
  const subtitlesName = subtitles ? languageDisplayName(subtitles, locale) : t.tracksOff;
  return (
    <StatusSection
      name="tracks"
      title={t.tracksTitle}
      status={`${t.tracksAudio}: ${audioName} · ${t.tracksSubtitles}: ${subtitlesName}`}
    />
  );
}

export function SyncSettingsSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const linked = syncStore((s) => s.config !== null);
  return (
    <StatusSection name="sync" title={t.syncTitle} status={linked ? t.syncActive : t.parentalOff} />
  );
}

export function ParentalSettingsSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const set = appStore((s) => !!s.parentalPin?.hash);
  return (
    <StatusSection
      name="parental"
      title={t.parentalTitle}
      status={set ? t.parentalOn : t.parentalOff}
    />
  );
}
