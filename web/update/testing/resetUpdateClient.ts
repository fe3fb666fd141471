// Test helper: the update client as a fresh page finds it.
import { forgetRefusedUpdateLoad } from "../refusedUpdate";
import { resetUpdateChecks } from "../startUpdateChecks";
import { forgetUpdateKind } from "../updateKind";
import { updateStore } from "../updateStore";

export function resetUpdateClient(): void {
  forgetUpdateKind();
  forgetRefusedUpdateLoad();
  resetUpdateChecks();
  updateStore.setState(updateStore.getInitialState(), true);
}
