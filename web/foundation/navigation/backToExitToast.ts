// The notice shown on the first Back press that would leave the application.
import { appStore } from "../state/store";
import { mainTexts } from "../../i18n/main";

export const BACK_TO_EXIT_MS = 2500;

export function showBackToExitToast(): void {
  const toast = document.createElement("div");
  toast.setAttribute("role", "status");
  toast.setAttribute("data-back-to-exit", "");
  toast.textContent = mainTexts(appStore.getState().locale).backToExit;
  Object.assign(toast.style, {
    position: "fixed",
    left: "50%",
    transform: "translateX(-50%)",
    bottom: "8vh",
    width: "max-content",
    maxWidth: "90vw",
    zIndex: "9999",
    padding: "0.75rem 1.5rem",
    borderRadius: "1rem",
    background: "rgba(0, 0, 0, 0.85)",
    color: "#f3efe6",
    fontSize: "1.1rem",
    pointerEvents: "none",
  });
  document.body.appendChild(toast);
  setTimeout(() => toast.remove(), BACK_TO_EXIT_MS);
}
