// How far the settings pane scrolls so that the focused element's section stays in view.

export interface Box {
  top: number;
  bottom: number;
  height: number;
}

const SECTION_MARGIN = 24;

/** The scroll change for pane C, section S and element E (0 when nothing need move). */
export function sectionScrollDelta(c: Box, s: Box, e: Box, margin = SECTION_MARGIN): number {
  if (s.height + 2 * margin <= c.height) {
    if (s.top < c.top + margin) return s.top - c.top - margin;
    if (s.bottom > c.bottom - margin) return s.bottom - c.bottom + margin;
    return 0;
  }
  if (e.bottom - s.top + margin <= c.height) return s.top - c.top - margin;
  if (e.top < c.top + margin || e.bottom > c.bottom - margin) {
    return e.top - c.top - c.height / 3;
  }
  return 0;
}
