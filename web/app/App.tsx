// The root of the interface: a splash until the saved state is in, then the workspace
// with the current view and every dialog that can appear over any view.
import { useState } from "react";
import { Header } from "./chrome/Header";
import { NavBar } from "./chrome/NavBar";
import { useIsPhone, useIsPhoneLandscape } from "../foundation/display/deviceClasses";
import { useDisplayScale } from "../foundation/display/useDisplayScale";
import { useFullscreen } from "../foundation/display/useFullscreen";
import { useRemoteKeys } from "./root/remoteKeys";
import { useTvKeyboard } from "../foundation/navigation/useTvKeyboard";
import { useStatePersistence } from "./persistence/useStatePersistence";
import { QuickStart } from "./quickStart/QuickStart";
import { FullscreenBanner, StorageBanner } from "./root/Banners";
import { ListEdgeBubble } from "./root/ListEdgeBubble";
import { MainArea } from "./root/MainArea";
import { PlayerNoticesSlot, PlayerScreenSlot } from "./root/PlayerSlots";
import { Splash } from "./root/Splash";
import { useStartup } from "./root/useStartup";
import { ViewerLanguagesPrompt } from "./root/ViewerLanguagesPrompt";
import { Workspace } from "./root/Workspace";
import { appStore } from "./state/store";
import { SubscriptionsDialog } from "./subscriptions/SubscriptionsDialog";
import { useLocaleTexts } from "../i18n/useTexts";
import {
  HouseholdSwitchNotice,
  HouseholdViewerNotice,
  PlaybackStartingDialog,
  WatchHereDialog,
} from "./root/householdNotices";
import { WhoIsWatchingScreen } from "../household/WhoIsWatchingScreen";
import { whoIsWatchingStore } from "../household/whoIsWatchingStore";
import { StillWatchingDialog } from "../player/StillWatchingDialog";
import { UpdateDialog } from "../update/UpdateDialog";
import { useLiveGroupsAhead } from "./root/useLiveGroupsAhead";

export function App() {
  const screen = useFullscreen();
  useDisplayScale();
  useTvKeyboard(screen.toggle);
  useRemoteKeys();
  const { hydrated, storageError } = useStatePersistence();
  const phone = useIsPhone();
  const phoneLandscape = useIsPhoneLandscape();
  const [profilesOpen, setProfilesOpen] = useState(false);
  const quickStartDone = appStore((s) => s.quickStartDone);
  const whoOpen = whoIsWatchingStore((s) => s.open);
  const texts = useLocaleTexts(appStore((s) => s.locale));
  useStartup(hydrated);
  useLiveGroupsAhead();

  if (!hydrated) return <Splash />;
  const openProfiles = () => setProfilesOpen(true);
  return (
    <div
      className="flex h-screen w-screen flex-col overflow-hidden bg-stage text-ink"
      data-testid="app-root"
    >
      {storageError ? <StorageBanner texts={texts} /> : null}
      {phone ? <Header /> : null}
      {screen.error ? <FullscreenBanner texts={texts} onClose={screen.clearError} /> : null}
      <Workspace phone={phone} screen={screen}>
        <MainArea onProfiles={openProfiles} />
      </Workspace>
      <PlayerNoticesSlot />
      {phone && !phoneLandscape ? <NavBar /> : null}
      <ListEdgeBubble />
      {quickStartDone ? null : <QuickStart onProfiles={openProfiles} />}
      {whoOpen ? <WhoIsWatchingScreen /> : null}
      <ViewerLanguagesPrompt />
      <SubscriptionsDialog open={profilesOpen} onClose={() => setProfilesOpen(false)} />
      <UpdateDialog />
      <HouseholdSwitchNotice />
      <HouseholdViewerNotice />
      <WatchHereDialog />
      <PlaybackStartingDialog />
      <PlayerScreenSlot />
      <StillWatchingDialog />
    </div>
  );
}
