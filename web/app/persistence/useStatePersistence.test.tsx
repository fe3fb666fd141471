// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../../foundation/native/testing/fakeShell";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { forgetProtectedForms } from "./protectedForm";
import { STATE_FILE } from "../../foundation/persistence/stateFile";
import { installFakeSecrets } from "../../foundation/persistence/testing/fakeSecrets";
import { useStatePersistence } from "./useStatePersistence";

let shell: FakeShell | undefined;
beforeEach(() => {
  resetAppStore();
  forgetProtectedForms();
});
afterEach(() => {
  cleanup();
  shell?.uninstall();
  shell = undefined;
});

describe("useStatePersistence", () => {
  it("outside the program is hydrated at once and touches no storage", async () => {
    shell = installFakeShell({ inside: false });
    const { result } = renderHook(() => useStatePersistence());
    await waitFor(() => expect(result.current.hydrated).toBe(true));
    act(() => appStore.getState().toggleFavorite(3));
    expect(result.current.storageError).toBe(false);
    expect(shell.calls).toEqual([]);
  });

  it("shows the storage error after an unreadable state until a write succeeds", async () => {
    shell = installFakeShell();
    installFakeSecrets(shell);
    shell.store.saved.set(STATE_FILE, { state: "{" });
    const { result } = renderHook(() => useStatePersistence());
    await waitFor(() => expect(result.current).toEqual({ hydrated: true, storageError: true }));
    act(() => appStore.getState().setBufferSize("low"));
    await waitFor(() => expect(result.current.storageError).toBe(false));
  });

  it("unmounted before the read is over, restores and writes nothing", async () => {
    shell = installFakeShell();
    installFakeSecrets(shell);
    shell.store.saved.set(STATE_FILE, { state: JSON.stringify({ bufferSize: "large" }) });
    const { unmount } = renderHook(() => useStatePersistence());
    unmount();
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(appStore.getState().bufferSize).toBe("normal");
    appStore.getState().setBufferSize("low");
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(shell.callsTo("plugin:store|set")).toEqual([]);
  });
});
