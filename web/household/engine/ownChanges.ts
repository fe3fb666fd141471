// Changes the engine makes to the central state from pulled records: the pass that makes them
// already pushes what follows from them, so they schedule no further pass.
let depth = 0;

export function asOwnChange<T>(change: () => T): T {
  depth++;
  try {
    return change();
  } finally {
    depth--;
  }
}

export const isOwnChange = () => depth > 0;
