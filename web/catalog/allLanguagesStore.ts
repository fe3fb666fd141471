// The category panel's "all languages" switch: overrides the content languages for now, never saved.
import { create } from "zustand";

interface AllLanguagesState {
  all: boolean;
}

export const allLanguagesStore = create<AllLanguagesState>()(() => ({ all: false }));
