// Where focus moves read element geometry. The page measures the live layout;
// tests swap in fixed rectangles so focus moves can be checked without a browser.

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

interface LayoutAdapter {
  rect(element: Element): Rect;
  /** Rendered: the element has at least one client rectangle. */
  rendered(element: Element): boolean;
}

const domLayout: LayoutAdapter = {
  rect(element) {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  },
  rendered: (element) => element.getClientRects().length > 0,
};

let current: LayoutAdapter = domLayout;

export function layout(): LayoutAdapter {
  return current;
}

/** Replaces the measurement (tests); the returned function puts the previous one back. */
export function setLayoutAdapter(adapter: LayoutAdapter): () => void {
  const previous = current;
  current = adapter;
  return () => {
    current = previous;
  };
}
