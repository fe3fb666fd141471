// Test helper: types digits into the open code dialog and waits until its check answered.
import { fireEvent, waitFor } from "@testing-library/react";

export const pinField = () => document.querySelector<HTMLInputElement>("[data-pin-dialog] input");

export async function enterPin(digits: string): Promise<void> {
  fireEvent.change(pinField()!, { target: { value: digits } });
  await waitFor(() => {
    if (document.querySelector("[data-checking]")) throw new Error("still checking");
  });
}
