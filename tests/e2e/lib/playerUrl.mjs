// Reading what the page's player was given, for tests whose page engine plays nothing.

/** The player's address, read from the central state through the React tree. */
export function findPlayerUrl() {
  const root = document.getElementById("root");
  const key = Object.keys(root).find((k) => k.startsWith("__reactContainer$"));
  const stack = [root[key].stateNode.current];
  const HOOKED = new Set([0, 11, 14, 15]);
  while (stack.length) {
    const fiber = stack.pop();
    if (!fiber) continue;
    let hook = HOOKED.has(fiber.tag) ? fiber.memoizedState : null;
    for (let n = 0; hook && n < 100; n++, hook = hook.next) {
      const value = hook.memoizedState;
      if (
        value &&
        typeof value === "object" &&
        typeof value.url === "string" &&
        value.url.includes("/timeshift/")
      )
        return value.url;
    }
    stack.push(fiber.sibling, fiber.child);
  }
  return null;
}
