// A page for browser tests of the live list: the live view over a few channels with the
// favourites selected, the app store on `window`. ?selection=all|favorites (default favorites).
import { createRoot } from "react-dom/client";
import "../../../foundation/index.css";
import { applyDeviceClasses } from "../../../foundation/display/deviceClasses";
import { installBackButton } from "../../../foundation/navigation/backButton";
import { appStore } from "../../../household/state/store";
import type { LiveStream } from "../../../catalog/types";
import { CataloguePage } from "../../CataloguePage";
import { paneMemory, paneMemoryKey } from "../../catalogue/pageMemory";

const params = new URLSearchParams(location.search);
const channel = (id: number, archive = false): LiveStream => ({
  stream_id: id,
  num: id,
  name: `Channel ${id}`,
  category_id: "1",
  tv_archive: archive ? 1 : 0,
});

appStore.setState({
  locale: "en",
  source: "xtream",
  liveStreams: [1, 2, 3, 4, 5, 6].map((id) => channel(id, id === 2)),
  liveCategories: [{ category_id: "1", category_name: "News" }],
  favorites: [1, 2, 3, 4],
});
appStore
  .getState()
  .setSelectedCategoryId(
    params.get("selection") === "all" ? null : (params.get("selection") ?? "favorites"),
  );
// A phone opens on the list, as after choosing its category.
paneMemory.set(paneMemoryKey("xtream", null, "live", false), "content");
applyDeviceClasses();
// Only in an Android shell (a test may put the fake host in the page): its Back button.
installBackButton();
Object.assign(window, { liveList: { appStore } });

const root = document.createElement("div");
root.style.cssText = "height: 100vh; display: flex; flex-direction: column";
document.body.append(root);
createRoot(root).render(<CataloguePage kind="live" replay={false} onProfiles={() => {}} />);
