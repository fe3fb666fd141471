// Playback category: how much the player loads ahead, and which player plays.
import { badgeVariants } from "../../foundation/components/Badge";
import { isAndroidShell } from "../../foundation/native/environment";
import { setBufferSize, setPlaybackPreference } from "../state/actions";
import { appStore } from "../state/store";
import type { BufferSize, PlaybackPreference } from "../../foundation/state/types";
import { mainText, mainTexts } from "../../i18n/main";
import { BUFFER_PROFILES, BUFFER_SIZES } from "../../player/playbackSettings";
import { Choices } from "../../foundation/components/Choices";
import { SettingsSection } from "../../foundation/components/SettingsSection";

const BUFFER_LABELS = {
  low: "bufferLow",
  normal: "bufferNormal",
  large: "bufferLarge",
  xlarge: "bufferXlarge",
} as const satisfies Record<BufferSize, string>;

const PLAYER_LABELS = {
  auto: "playbackAuto",
  integrated: "integrated",
  external: "external",
} as const satisfies Record<PlaybackPreference, string>;

export function BufferSection() {
  const locale = appStore((s) => s.locale);
  const size = appStore((s) => s.bufferSize);
  const t = mainTexts(locale);
  const profile = BUFFER_PROFILES[size];
  const number = new Intl.NumberFormat(locale);
  return (
    <SettingsSection name="buffer" title={t.bufferTitle} help={t.bufferHelp}>
      {(headingId) => (
        <>
          <Choices
            labelledBy={headingId}
            current={size}
            onPick={setBufferSize}
            options={BUFFER_SIZES.map((value) => ({
              value,
              label:
                value === "normal" ? (
                  <>
                    {t[BUFFER_LABELS[value]]}
                    <span className={badgeVariants({ variant: "secondary" })}>
                      {t.bufferRecommended}
                    </span>
                  </>
                ) : (
                  t[BUFFER_LABELS[value]]
                ),
            }))}
          />
          <p className="text-ink-soft" data-buffer-detail="">
            {mainText(locale, "bufferDetail", {
              start: number.format(profile.start),
              ahead: number.format(isAndroidShell ? profile.ahead : profile.webAhead),
            })}
          </p>
        </>
      )}
    </SettingsSection>
  );
}

export function PlayerSection() {
  const t = mainTexts(appStore((s) => s.locale));
  const preference = appStore((s) => s.playbackPreference);
  if (isAndroidShell) return null;
  return (
    <SettingsSection name="player" title={t.playback} help={t.playerHelp}>
      {(headingId) => (
        <>
          <Choices
            labelledBy={headingId}
            current={preference}
            onPick={setPlaybackPreference}
            options={(["auto", "integrated", "external"] as const).map((value) => ({
              value,
              label: t[PLAYER_LABELS[value]],
            }))}
          />
          {preference === "auto" ? <p className="text-ink-soft">{t.playerHelpAuto}</p> : null}
        </>
      )}
    </SettingsSection>
  );
}
