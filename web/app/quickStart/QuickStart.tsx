// The first-run guide.
// Stand-in: a welcome with the way to the subscriptions and a button that finishes the guide.
import { Modal } from "../components/Modal";
import { setQuickStartDone } from "../state/actions";
import { appStore } from "../state/store";
import { baseTexts } from "../../i18n/base";
import { mainTexts } from "../../i18n/main";

export interface QuickStartProps {
  onProfiles: () => void;
}

export function QuickStart({ onProfiles }: QuickStartProps) {
  const locale = appStore((s) => s.locale);
  const main = mainTexts(locale);
  const base = baseTexts(locale);
  return (
    <Modal
      open
      bare
      mediaNavigation
      label={main.quickWelcome}
      initialFocus="[data-quick-primary]"
      onClose={() => {}}
      onBack={() => true}
      className="h-screen w-screen"
    >
      <div className="flex flex-col items-center gap-6 p-8" data-quick-start="">
        <h1 className="text-3xl font-semibold">{main.quickWelcome}</h1>
        <button type="button" onClick={onProfiles}>
          {base.settings.profiles}
        </button>
        <button type="button" data-quick-primary="" onClick={() => setQuickStartDone(true)}>
          {main.quickDone}
        </button>
      </div>
    </Modal>
  );
}
