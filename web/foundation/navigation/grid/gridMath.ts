// The arithmetic of virtual lists and poster grids: sizes from the container and the
// root font size, the window of rows to render, and the row moves at the edges.

interface GridSizeInput {
  /** Container inner width and client height, px. */
  width: number;
  height: number;
  /** Root font size / 16. */
  scale: number;
  /** Window inner width, px. */
  viewportWidth: number;
  phone: boolean;
  grid: boolean;
}

interface GridSizes {
  gap: number;
  columns: number;
  columnWidth: number;
  rowHeight: number;
}

const MAX_COLUMNS = 10;

export function gridSizes({
  width,
  height,
  scale,
  viewportWidth,
  phone,
  grid,
}: GridSizeInput): GridSizes {
  const rem = 16 * scale;
  const gap = (grid && phone ? 0.875 : 1.25) * rem;
  const caption = (phone ? 3.1 : 3.6) * rem;
  let columns = 1;
  if (grid) {
    const byWidth = phone
      ? Math.floor((width + gap) / (100 * scale + gap))
      : Math.min(
          Math.floor((viewportWidth / rem - 3.75) / 10.5),
          Math.floor((width + gap) / (6 * rem + gap)),
        );
    // The widest poster whose 2:3 picture and caption fit the height gives a lower bound.
    const widest = (height - caption - 2 * rem - 1) / 1.5;
    const byHeight = widest > 0 ? Math.ceil((width + gap) / (widest + gap)) : 0;
    columns = Math.min(MAX_COLUMNS, Math.max(1, byWidth, byHeight));
  }
  const columnWidth = (width - (columns - 1) * gap) / columns;
  const rowHeight = grid ? Math.ceil(columnWidth * 1.5 + caption) : (phone ? 4 : 2.875) * rem;
  return { gap, columns, columnWidth, rowHeight };
}

interface VirtualWindow {
  start: number;
  end: number;
  totalHeight: number;
}

/** The items to render: the rows in view and `around` more on each side (two by default). */
export function virtualWindow(
  count: number,
  columns: number,
  rowHeight: number,
  scrollTop: number,
  viewHeight: number,
  around = 2,
): VirtualWindow {
  const cols = Math.max(1, columns);
  const rows = Math.ceil(count / cols);
  const firstRow = Math.min(
    Math.max(0, rows - 1),
    Math.max(0, Math.floor(scrollTop / rowHeight) - around),
  );
  const endRow = Math.min(rows, Math.ceil((scrollTop + viewHeight) / rowHeight) + around);
  return {
    start: firstRow * cols,
    end: Math.min(count, endRow * cols),
    totalHeight: rows * rowHeight,
  };
}

interface RowMove {
  index: number;
  header?: true;
  wrapped?: "start" | "end";
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** One row up or down, keeping the column; past an edge: stay when held, the header, or wrap. */
export function moveGridRow(
  index: number,
  count: number,
  columns: number,
  direction: -1 | 1,
  held: boolean,
  hasHeader: boolean,
): RowMove {
  if (count <= 0) return { index: 0 };
  const cols = Math.max(1, columns);
  const current = clamp(index, 0, count - 1);
  const rows = Math.ceil(count / cols);
  const column = current % cols;
  const target = Math.floor(current / cols) + direction;
  if (target >= 0 && target < rows) return { index: Math.min(count - 1, target * cols + column) };
  if (held) return { index: current };
  if (direction === -1 && hasHeader) return { index: current, header: true };
  const wrappedIndex =
    direction === 1 ? Math.min(count - 1, column) : Math.min(count - 1, (rows - 1) * cols + column);
  if (wrappedIndex === current) return { index: current };
  return { index: wrappedIndex, wrapped: direction === 1 ? "start" : "end" };
}

/** From a header action into the list: Down to the first row, Up (never held) to the last. */
export function enterGridFromHeader(
  index: number,
  count: number,
  columns: number,
  direction: -1 | 1,
  held: boolean,
): { index: number; wrapped?: "end" } | null {
  if (count <= 0) return null;
  const cols = Math.max(1, columns);
  const column = Math.max(0, index) % cols;
  if (direction === 1) return { index: Math.min(column, count - 1) };
  if (held) return null;
  const rows = Math.ceil(count / cols);
  return { index: Math.min(count - 1, (rows - 1) * cols + column), wrapped: "end" };
}
