// The still-watching question.
// Stand-in: never pending until the question is built.

export function StillWatchingDialog() {
  return null;
}
