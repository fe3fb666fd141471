// The main area: one view, rebuilt from scratch when the source or subscription changes.
import { SettingsPage } from "../settings/SettingsPage";
import { appStore } from "../state/store";
import { HomeScreen } from "../../library/home/HomeScreen";
import { SearchPage } from "../../library/SearchPage";
import { CataloguePage } from "../../live/CataloguePage";

export function MainArea({ onProfiles }: { onProfiles: () => void }) {
  const view = appStore((s) => s.view);
  const source = appStore((s) => s.source);
  const profileId = appStore((s) => s.activeProfileId);
  const sourceKey = `${source}:${profileId}`;

  let content;
  if (view === "settings") content = <SettingsPage />;
  else if (view === "home") content = <HomeScreen key={sourceKey} onProfiles={onProfiles} />;
  else if (view === "search") content = <SearchPage key={sourceKey} />;
  else {
    content = (
      <CataloguePage
        key={`${sourceKey}:${view}`}
        kind={view === "replay" ? "live" : view}
        replay={view === "replay"}
        onProfiles={onProfiles}
      />
    );
  }
  return (
    <main className="tv-main flex min-h-0 min-w-0 flex-1 flex-col overflow-hidden">{content}</main>
  );
}
