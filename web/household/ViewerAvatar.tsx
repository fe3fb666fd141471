// A viewer's badge.
// Stand-in: the first letter of the name on the viewer's colour; pictures come with the avatars.
import type { Viewer } from "./types";

export const viewerColours = ["#7c3aed", "#0891b2", "#db2777", "#ea580c", "#16a34a", "#ca8a04"];

const SIZES = { sm: "2.25rem", md: "3rem", lg: "7rem", tile: "6.5rem" } as const;

export interface ViewerAvatarProps {
  viewer: Viewer;
  size?: keyof typeof SIZES;
  badge?: boolean;
  round?: boolean;
}

export function ViewerAvatar({ viewer, size = "md", round = false }: ViewerAvatarProps) {
  const side = SIZES[size];
  const colour = viewerColours[viewer.color] ?? viewerColours[0];
  return (
    <span
      aria-hidden="true"
      className="inline-flex items-center justify-center font-semibold text-white"
      style={{
        width: side,
        height: side,
        background: colour,
        borderRadius: round ? "50%" : "20%",
        fontSize: `calc(${side} * 0.45)`,
      }}
    >
      {viewer.name.trim().charAt(0).toUpperCase()}
    </span>
  );
}
