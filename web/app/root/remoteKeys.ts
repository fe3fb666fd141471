// Global remote actions that work on every screen (programme guide, live TV, last
// channel), and the host key bridge they come with.
import { useEffect } from "react";
import { setView } from "../state/actions";
import { appStore } from "../state/store";
import { guideRequestStore } from "../../foundation/navigation/guideRequestStore";
import { installKeyInjector } from "../../foundation/navigation/hostKeys";
import { isIgnoredKey, remoteKeyAction } from "../../foundation/navigation/keys";
import { playLastChannel, previewChannelId } from "../../player/livePreview";
import { isKeyRepeat } from "../../foundation/navigation/repeat";

export { installBackButton } from "../../foundation/navigation/backButton";

function handleRemoteAction(event: KeyboardEvent): void {
  if (isIgnoredKey(event, true)) return;
  const action = remoteKeyAction(event);
  if (action !== "guide" && action !== "live" && action !== "lastChannel") return;
  event.preventDefault();
  if (isKeyRepeat(event)) return;
  const channelId = previewChannelId();
  if (action === "lastChannel") {
    if (channelId !== undefined) playLastChannel({ preview: true });
    return;
  }
  if (appStore.getState().view !== "live") setView("live");
  if (action === "guide") guideRequestStore.getState().ask(channelId ?? null);
}

export function useRemoteKeys(): void {
  useEffect(() => {
    installKeyInjector();
    window.addEventListener("keydown", handleRemoteAction);
    return () => window.removeEventListener("keydown", handleRemoteAction);
  }, []);
}
