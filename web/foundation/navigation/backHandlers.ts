// Handlers that undo a page's own state (an open pane, a running scanner) before
// the phone's Back button leaves the screen.

type BackHandler = () => boolean;

export const backHandlerStack: BackHandler[] = [];

/** Adds a handler; the returned function removes it (and does nothing once it is gone). */
export function pushBackHandler(handler: BackHandler): () => void {
  backHandlerStack.push(handler);
  return () => {
    const index = backHandlerStack.indexOf(handler);
    if (index >= 0) backHandlerStack.splice(index, 1);
  };
}

/** Asks the handlers from newest to oldest; true when one consumed the press. */
export function runBackHandlers(): boolean {
  // A copy: a handler may remove itself while it answers.
  const handlers = backHandlerStack.slice();
  for (let i = handlers.length - 1; i >= 0; i--) {
    if (handlers[i]()) return true;
  }
  return false;
}
