// A viewer's badge: its picture, or its initial on its colour, with a kids tag.
import { appStore } from "./state/store";
import { mainTexts } from "../i18n/main";
import { avatarUrl, viewerAvatar } from "./avatars";
import type { Viewer } from "./types";
import { displayViewerName, paletteColour } from "./viewers";

// From a viewport 640 px wide the large sizes follow the screen's height.
const SIZES = {
  sm: "w-[2.25rem]",
  md: "w-[3rem]",
  lg: "w-[7rem] sm:w-[min(8rem,22vh)]",
  tile: "w-[6.5rem] sm:w-[min(9rem,15vh)]",
} as const;

export type ViewerAvatarSize = keyof typeof SIZES;

interface ViewerAvatarProps {
  viewer: Viewer;
  size?: ViewerAvatarSize;
  badge?: boolean;
  round?: boolean;
  /** Shows this picture (or the letter, for "letter") instead of the viewer's own. */
  picture?: string;
}

export function ViewerAvatar(props: ViewerAvatarProps) {
  const { viewer, size = "md", badge = true, round = false } = props;
  const texts = mainTexts(appStore((s) => s.locale));
  const viewers = appStore((s) => s.viewers);
  const shown = props.picture === undefined ? viewer : { ...viewer, avatar: props.picture };
  const picture = viewerAvatar(shown, viewers);
  const initial = displayViewerName(viewer, texts.viewerMe).charAt(0).toUpperCase();
  const tag = badge && viewer.kids && size !== "sm";
  return (
    <span
      aria-hidden="true"
      data-avatar={picture ?? "letter"}
      className={`relative inline-flex aspect-square shrink-0 ${SIZES[size]}`}
    >
      <span
        className="flex h-full w-full items-center justify-center overflow-hidden font-semibold text-white"
        style={{
          background: paletteColour(viewer.color),
          borderRadius: round ? "50%" : "20%",
          containerType: "inline-size",
        }}
      >
        {picture ? (
          <img
            src={avatarUrl(picture)}
            alt=""
            draggable={false}
            className="h-full w-full object-cover"
          />
        ) : (
          <span style={{ fontSize: "45cqi", lineHeight: 1 }}>{initial}</span>
        )}
      </span>
      {tag ? (
        <span className="g-tag absolute bottom-0 left-1/2 -translate-x-1/2 translate-y-1/2 bg-surface-2">
          {texts.viewerKidsBadge}
        </span>
      ) : null}
    </span>
  );
}
