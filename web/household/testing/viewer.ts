// Test helper: a live viewer record named after its id.
import type { Viewer } from "../types";

export const viewer = (id: string, extra: Partial<Viewer> = {}): Viewer => ({
  id,
  name: id,
  color: 0,
  kids: false,
  at: 1,
  ...extra,
});
