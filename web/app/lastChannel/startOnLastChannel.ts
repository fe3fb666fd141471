// Opens the live channel watched last, once per run, when the setting asks for it.
// Stand-in: decides once and starts nothing until the live start is built.

let decided = false;

export async function startOnLastChannel(): Promise<boolean> {
  if (decided) return false;
  decided = true;
  return false;
}
