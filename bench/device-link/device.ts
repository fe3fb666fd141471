// One device of the link bench: its own central state, sync store and link flows. Each import
// of the bundle under another address is another device.
export { appStore } from "../../web/app/state/store";
export { syncStore } from "../../web/household/syncStore";
export { syncClock } from "../../web/household/engine/clock";
export { syncTransport } from "../../web/household/sync/syncApi";
export * as link from "../../web/household/link/deviceLink";
