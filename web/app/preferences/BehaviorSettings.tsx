// Playback behaviour: the still-watching delay, the start screen, one line per channel, boot start.
import { isAndroidShell } from "../../foundation/native/environment";
import { appStore } from "../state/store";
import { setGroupQualities, setStartScreen, setStillWatchingHours } from "../state/actions";
import type { StartScreen } from "../../foundation/state/types";
import { STILL_WATCHING_HOURS } from "../../player/playbackSettings";
import { behaviorTexts } from "../../player/behaviorTexts";
import { BootStartSetting } from "./BootStartSetting";
import { Choices } from "../../foundation/components/Choices";
import { SettingPart } from "./SettingPart";

const START_SCREENS: readonly StartScreen[] = ["usual", "lastChannel"];

export function BehaviorSettings() {
  const locale = appStore((s) => s.locale);
  const hours = appStore((s) => s.stillWatchingHours);
  const startScreen = appStore((s) => s.startScreen);
  const groupQualities = appStore((s) => s.groupQualities);
  const t = behaviorTexts(locale);

  return (
    <div className="flex flex-col gap-8" data-behavior-settings="">
      <SettingPart title={t.stillTitle} help={t.stillHelp} data-setting="stillWatching">
        {(id) => (
          <>
            <Choices
              labelledBy={id}
              current={hours}
              onPick={setStillWatchingHours}
              options={STILL_WATCHING_HOURS.map((n) => ({
                value: n,
                label: n === 0 ? t.stillOff : behaviorTexts.text(locale, "stillHours", { n }),
              }))}
            />
            {isAndroidShell ? null : <p className="text-sm text-ink-soft">{t.stillMpv}</p>}
          </>
        )}
      </SettingPart>
      <SettingPart title={t.startTitle} help={t.startHelp} data-setting="startScreen">
        {(id) => (
          <Choices
            labelledBy={id}
            current={startScreen}
            onPick={setStartScreen}
            options={START_SCREENS.map((value) => ({
              value,
              label: value === "usual" ? t.startUsual : t.startLast,
            }))}
          />
        )}
      </SettingPart>
      <SettingPart title={t.qualitiesTitle} help={t.qualitiesHelp} data-setting="groupQualities">
        {(id) => (
          <Choices
            labelledBy={id}
            current={groupQualities}
            onPick={setGroupQualities}
            options={[
              { value: false, label: t.qualitiesOff },
              { value: true, label: t.qualitiesOn },
            ]}
          />
        )}
      </SettingPart>
      <BootStartSetting />
    </div>
  );
}
