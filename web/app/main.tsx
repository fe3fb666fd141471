// Page entry: the central store first (the layers below read it through their views), then
// the Android Back button, then the interface.
import "./state/store";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../foundation/index.css";
import { App } from "./App";
import { installBackButton } from "./root/remoteKeys";

installBackButton();
createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
