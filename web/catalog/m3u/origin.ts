// Where an imported list came from, as the network its entries are held to.

/**
 * The origin ("http://host:port/") of the address a list was loaded from: its entries are held
 * to that origin's network. Null for anything but an http(s) address.
 */
export function listOrigin(address: string): string | null {
  try {
    const url = new URL(address);
    return url.protocol === "http:" || url.protocol === "https:" ? `${url.origin}/` : null;
  } catch {
    return null;
  }
}
