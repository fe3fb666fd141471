// Notices of the household that show themselves from their own state.
// Stand-ins: nothing to show until the household sync and playback sharing exist.

export function HouseholdSwitchNotice() {
  return null;
}

export function WatchHereDialog() {
  return null;
}

export function PlaybackStartingDialog() {
  return null;
}
