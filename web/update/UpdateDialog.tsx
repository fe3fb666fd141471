// Offers an available update.
// Stand-in: no update is ever available yet.

export function UpdateDialog() {
  return null;
}
