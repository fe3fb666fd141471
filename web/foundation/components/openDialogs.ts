// The dialogs open through Modal, in opening order; only the top one takes its initial focus.
export const openDialogs: HTMLDialogElement[] = [];

export function pushDialog(dialog: HTMLDialogElement): void {
  openDialogs.push(dialog);
}

/** Removes the dialog's last occurrence. */
export function removeDialog(dialog: HTMLDialogElement): void {
  const index = openDialogs.lastIndexOf(dialog);
  if (index >= 0) openDialogs.splice(index, 1);
}

export function isTopDialog(dialog: HTMLDialogElement): boolean {
  return openDialogs[openDialogs.length - 1] === dialog;
}
