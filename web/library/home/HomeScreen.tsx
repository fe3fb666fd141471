// The view "home": the home page, unless the who-is-watching screen is open.
import { useEffect } from "react";
import { appStore } from "../../household/state/store";
import { loadCatalog } from "../../catalog/pipeline/loadCatalog";
import { activeXtreamSubscription } from "../../catalog/pipeline/subscriptions";
import { whoIsWatchingStore } from "../../household/whoIsWatchingStore";
import { baseTexts } from "../../i18n/base";
import { HomePage } from "./HomePage";

export interface HomeScreenProps {
  onProfiles: () => void;
}

export function HomeScreen({ onProfiles }: HomeScreenProps) {
  const locale = appStore((s) => s.locale);
  const subscription = appStore(activeXtreamSubscription);
  const choosing = whoIsWatchingStore((s) => s.open);
  useEffect(() => {
    if (subscription) void loadCatalog("live");
  }, [subscription]);
  return (
    <section
      data-tv-region="content"
      tabIndex={-1}
      aria-label={baseTexts(locale).nav.home}
      className="relative flex min-h-0 flex-1 flex-col"
      data-home=""
    >
      {choosing ? null : <HomePage onProfiles={onProfiles} />}
    </section>
  );
}
