// The home view.
// Stand-in: the product's name, and the subscriptions while there is none.
import { appStore } from "../app/state/store";
import { baseTexts } from "../i18n/base";

export interface HomeScreenProps {
  onProfiles: () => void;
}

export function HomeScreen({ onProfiles }: HomeScreenProps) {
  const locale = appStore((s) => s.locale);
  const hasProfiles = appStore((s) => s.profiles.length > 0 || s.source !== null);
  const texts = baseTexts(locale);
  return (
    <section
      data-tv-region="content"
      tabIndex={-1}
      className="flex flex-1 flex-col gap-4 p-8"
      data-home=""
    >
      <h1 className="text-3xl font-semibold">ZibTV</h1>
      {hasProfiles ? null : (
        <>
          <p>{texts.profile.setupHint}</p>
          <button type="button" onClick={onProfiles} className="self-start">
            {texts.settings.profiles}
          </button>
        </>
      )}
    </section>
  );
}
