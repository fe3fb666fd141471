// The saved text of a state, joined as the state writer joins the parts it is offered.
import type { AppData } from "../../state/store";
import { joinSavedText, savedStateParts } from "../serialize";

export function serializeSavedState(s: AppData): string {
  const parts = savedStateParts(s);
  return joinSavedText(parts.head, parts.playlist);
}
