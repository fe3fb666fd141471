// The dialogs open through Modal, in opening order; only the top one takes its initial focus.
export const openDialogs: HTMLDialogElement[] = [];
const watchers = new Set<() => void>();

export function pushDialog(dialog: HTMLDialogElement): void {
  openDialogs.push(dialog);
  for (const watcher of [...watchers]) watcher();
}

/** Removes the dialog's last occurrence. */
export function removeDialog(dialog: HTMLDialogElement): void {
  const index = openDialogs.lastIndexOf(dialog);
  if (index >= 0) openDialogs.splice(index, 1);
  for (const watcher of [...watchers]) watcher();
}

/** Calls `watcher` after each change of the open dialogs; the answer stops it. */
export function watchDialogs(watcher: () => void): () => void {
  watchers.add(watcher);
  return () => void watchers.delete(watcher);
}

export function isTopDialog(dialog: HTMLDialogElement): boolean {
  return openDialogs[openDialogs.length - 1] === dialog;
}
