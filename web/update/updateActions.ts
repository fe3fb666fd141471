// What the settings ask of the update client: a check and the installation of its find.
// This build has no update manifest source yet, so a check that may run finds nothing it
// can trust: a manual one says so as a network failure rather than claiming "up to date".
import { updateStore } from "./updateStore";

export async function checkForUpdate(manual: boolean): Promise<void> {
  const { supported, checking } = updateStore.getState();
  if (!supported || checking) return;
  updateStore.setState({ checking: true, error: null, upToDate: false });
  updateStore.setState({
    checking: false,
    available: null,
    ...(manual ? { error: "network" } : {}),
  });
}

export async function installAvailableUpdate(): Promise<void> {
  const { supported, available, progress } = updateStore.getState();
  if (!supported || !available || progress !== null) return;
  // No package address comes with a version found here: nothing can be fetched.
  updateStore.setState({ progress: null, error: "network" });
}
