// Remote-control navigation: focus regions and moves, the key vocabulary, held keys,
// Back handling, the host key bridge, and the virtual lists and grids.
export type { TvRegion } from "./regions";
export {
  focusParentRegion,
  focusRegion,
  focusRegionNextFrame,
  regionOf,
  regionParents,
  TV_ENTER_EVENT,
} from "./regions";
export type { FocusMemory } from "./focusMemory";
export { getFocusMemory, screenMemoryKey, setFocusMemory } from "./focusMemory";
export { focusables, isTextInput } from "./focusables";
export { moveSpatially, moveWithinRow } from "./spatial";
export { linearNeighbour, stepFocus } from "./linear";
export { preferPressedToggle } from "./toggles";
export { precedingContentActions } from "./contentActions";
export { createRepeatDetector, isKeyRepeat, REPEAT_GAP_MS, REPEAT_HOLD_MS } from "./repeat";
export type { RemoteKeyAction } from "./keys";
export { isBackKey, isRestartKey, remoteKeyAction, REMOTE_KEY_ACTIONS } from "./keys";
export { markRestarted, restartAllowed, RESTART_THROTTLE_MS, wasRestarted } from "./restart";
export { guideRequestStore } from "./guideRequestStore";
export { backHandlerStack, pushBackHandler } from "./backHandlers";
export { BACK_TO_EXIT_MS, showBackToExitToast } from "./backToExitToast";
export { installBackButton, useRemoteKeys } from "./remoteKeys";
export { installKeyInjector, recentNativeKeys } from "./hostKeys";
export type { NativeKeyRecord } from "./hostKeys";
export { useTvKeyboard } from "./useTvKeyboard";
export { panelOfRegion, tvPanelsMovedEvent, useFocusedPanel } from "./useFocusedPanel";
export type { FocusedPanel } from "./useFocusedPanel";
export { announceListEdge, listEdgeStore } from "./listEdgeStore";
export { enterGridFromHeader, moveGridRow, virtualWindow } from "./grid/gridMath";
export { useGridMetrics, TV_SCALE_CHANGE_EVENT } from "./grid/useGridMetrics";
export type { GridMetrics } from "./grid/useGridMetrics";
export { useGridNavigation } from "./grid/useGridNavigation";
export { PosterGrid } from "./grid/PosterGrid";
export { GridPoster } from "./grid/GridPoster";
export type { PosterFields } from "./grid/GridPoster";
