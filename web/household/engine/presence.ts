// Stand-in: the presence items of shared playback come with the household playback sharing;
// until then a pulled "x|" item changes nothing.
export function applyPresenceItem(
  _key: string,
  _value: unknown,
  _stamp: number,
  _now: number,
  _previousLastSync: number,
): void {}
