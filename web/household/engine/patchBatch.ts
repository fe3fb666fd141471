// The patches of one pulled page, gathered and handed to the central state at once, so the
// derived lists are computed once per page rather than once per item.
import { appStore, type AppData } from "../state/store";
import type { PatchDrafts } from "../sync/applyRecord";
import type { SyncState } from "../sync/recordKeys";
import { asOwnChange } from "./ownChanges";

export class PatchBatch {
  private pending: Partial<AppData> | null = null;
  private working: SyncState | null = null;
  /** Maps made for the gathered patches: nobody else holds them until the next flush. */
  drafts: PatchDrafts = new WeakSet();

  /** The state with the gathered patches. */
  state(): SyncState {
    if (!this.working) this.working = { ...appStore.getState(), ...this.pending };
    return this.working;
  }

  add(patch: Partial<AppData>): void {
    Object.assign(this.state(), patch);
    this.pending = Object.assign(this.pending ?? {}, patch);
  }

  /** Applies what was gathered; the next read starts from the central state again. */
  flush(): void {
    const pending = this.pending;
    this.pending = null;
    this.working = null;
    this.drafts = new WeakSet();
    if (pending) asOwnChange(() => appStore.getState().applySyncPatch(pending));
  }
}
