// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook } from "@testing-library/react";

const ahead = vi.hoisted(() => vi.fn());
vi.mock("../../live/catalogue/useLiveGroups", () => ({ groupLiveListAhead: ahead }));

import { patchLoadState, resetLoadStates } from "../../catalog/pipeline/catalogLoadStore";
import { appStore } from "../state/store";
import { resetAppStore } from "../../foundation/state/testing/resetStore";
import { channel } from "../../catalog/testing/records";
import { useLiveGroupsAhead } from "./useLiveGroupsAhead";

afterEach(() => {
  cleanup();
  resetLoadStates();
  ahead.mockClear();
});

describe("the live list grouped ahead", () => {
  it("waits while a catalogue loads, then follows the list", () => {
    resetAppStore();
    act(() => patchLoadState("movies", { loading: true }));
    renderHook(() => useLiveGroupsAhead());
    const list = [channel(1), channel(2)];
    act(() => appStore.getState().setLiveStreams(list));
    expect(ahead).not.toHaveBeenCalled();
    act(() => patchLoadState("movies", { loading: false }));
    expect(ahead).toHaveBeenLastCalledWith(list, appStore.getState().liveCategories, true);
    act(() => appStore.setState({ groupQualities: false }));
    expect(ahead).toHaveBeenLastCalledWith(list, appStore.getState().liveCategories, false);
  });
});
