// Decides when the viewer language question shows: one commit after mount, while due,
// never over the who-is-watching screen.
import { useEffect, useState } from "react";
import { appStore } from "../state/store";
import { needsViewerLanguages } from "../../household/activeViewer";
import { findViewer } from "../../household/viewers";
import { whoIsWatchingStore } from "../../household/whoIsWatchingStore";
import { ViewerLanguagesDialog } from "./ViewerLanguagesDialog";

export function ViewerLanguagesPrompt() {
  const [ready, setReady] = useState(false);
  const due = appStore(needsViewerLanguages);
  const viewer = appStore(findViewer);
  const whoOpen = whoIsWatchingStore((s) => s.open);

  useEffect(() => setReady(true), []);

  if (!ready || !due || whoOpen || !viewer) return null;
  return <ViewerLanguagesDialog key={viewer.id} viewer={viewer} />;
}
