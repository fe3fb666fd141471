// A bare page for the browser check: one details lookup from another origin, its first
// picture shown.
import { tmdbDetails } from "../tmdbLookups";

async function show(): Promise<void> {
  const id = new URLSearchParams(location.search).get("id") ?? "";
  const details = await tmdbDetails("movie", { id, title: "" }, "en");
  const picture = details?.images[0];
  document.body.dataset.title = details?.title ?? "";
  if (!picture) {
    document.body.dataset.ready = "none";
    return;
  }
  const image = document.createElement("img");
  image.id = "still";
  image.onload = () => (document.body.dataset.ready = "shown");
  image.onerror = () => (document.body.dataset.ready = "broken");
  image.src = picture;
  document.body.append(image);
}

void show();
