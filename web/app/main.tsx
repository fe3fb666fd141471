// Page entry: the Android Back button first, then the interface.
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
