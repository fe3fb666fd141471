// The player screen's part of the versions: the options panel's choice and the lower-version
// offer over the film view.
import { useEffect } from "react";
import { setPlayer } from "../state/actions";
import { appStore } from "../state/store";
import { fillText } from "../../i18n/fill";
import { QualityOfferDialog } from "../../library/versions/QualityOfferDialog";
import {
  switchVersion,
  versionNoticeLabel,
  type PlayingVersion,
} from "../../library/versions/playingVersions";
import {
  acceptOffer,
  closeIdleOffer,
  declineOffer,
  dropStaleOffer,
  qualityOfferStore,
} from "../../library/versions/qualityOffer";
import { useVersionChoices } from "../../library/versions/useVersionChoices";
import { playerVersionTexts } from "../../library/versions/versionTexts";
import type { TrackChoice } from "../../player/screen/TracksPanel";

interface ScreenVersionsInput {
  film: boolean;
  optionsOpen: boolean;
  /** The offer may show: no error and no next-episode prompt. */
  offerAllowed: boolean;
  position: () => number;
  closePanel: () => void;
  focusVideo: () => void;
}

const switchedNotice = (version: PlayingVersion) => {
  const { locale } = appStore.getState();
  setPlayer({
    notice: fillText(playerVersionTexts[locale].switched, {
      v: versionNoticeLabel(version, locale),
    }),
  });
};

export function useScreenVersions(input: ScreenVersionsInput) {
  const { film, optionsOpen, offerAllowed, position, closePanel, focusVideo } = input;
  const locale = appStore((s) => s.locale);
  const t = playerVersionTexts[locale];
  const choices = useVersionChoices(film && optionsOpen);
  const offer = qualityOfferStore((s) => s.offer);
  const movieId = appStore((s) => s.player.movieId);
  const episodeId = appStore((s) => s.player.episodeId);

  useEffect(() => dropStaleOffer(), [movieId, episodeId]);

  const pick = (version: PlayingVersion) => {
    closePanel();
    if (version.current) return;
    void switchVersion(version, position()).then((ok) => ok && switchedNotice(version));
  };

  let choice: TrackChoice | undefined;
  if (choices.versions)
    choice = {
      title: t.title,
      items: choices.shown.map((v) => ({
        label: v.label,
        checked: v.current,
        pick: () => pick(v),
      })),
      note: choices.looking ? t.looking : choices.shown.length < 2 ? t.noOther : undefined,
    };
  else if (choices.unread) choice = { title: t.title, items: [], note: t.looking };

  const offerShown = film && offerAllowed && offer !== null;
  const decline = () => {
    declineOffer();
    focusVideo();
  };
  const offerDialog = offerShown ? (
    <QualityOfferDialog
      key={offer.key}
      label={versionNoticeLabel(offer.version, locale)}
      onAccept={() => {
        const version = offer.version;
        void acceptOffer(position()).then((ok) => ok && switchedNotice(version));
      }}
      onDecline={decline}
      onIdle={() => {
        closeIdleOffer();
        focusVideo();
      }}
    />
  ) : null;

  return {
    /** The control reads "version" rather than "format". */
    versionControl: choice !== undefined,
    choice,
    offerShown,
    offerDialog,
    decline,
  };
}
