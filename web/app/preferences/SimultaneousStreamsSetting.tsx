// How many devices of the household may play the active Xtream subscription at once.
import { Users } from "lucide-react";
import { appStore } from "../state/store";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { MAX_SIMULTANEOUS } from "../../catalog/simultaneousLimit";
import { setSimultaneous, simultaneousCount, simultaneousTexts } from "../../player/simultaneous";
import { Choices } from "../../foundation/components/Choices";
import { SettingPart } from "./SettingPart";

const simultaneousChoices: readonly number[] = Array.from(
  { length: MAX_SIMULTANEOUS },
  (_, i) => i + 1,
);

export function SimultaneousStreamsSetting() {
  const locale = appStore((s) => s.locale);
  const subscription = appStore(activeXtreamSubscription);
  const accountInfo = appStore((s) => s.accountInfo);
  if (!subscription) return null;
  const t = simultaneousTexts(locale);
  return (
    <SettingPart
      title={t.title}
      icon={<Users aria-hidden="true" />}
      help={simultaneousTexts.text(locale, "help", { name: subscription.name })}
      data-setting="simultaneous"
    >
      {(id) => (
        <>
          <Choices
            labelledBy={id}
            current={simultaneousCount(subscription, accountInfo)}
            onPick={(n) => setSimultaneous(subscription.id, n)}
            options={simultaneousChoices.map((n) => ({ value: n, label: String(n) }))}
          />
          <p className="max-w-3xl text-sm text-ink-soft">{t.warning}</p>
        </>
      )}
    </SettingPart>
  );
}
