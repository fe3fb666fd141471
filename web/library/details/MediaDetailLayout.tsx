// The one full-screen layout of the film and series pages: backdrop, title or logo, facts,
// actions, versions, plot, cast and pictures.
import { Fragment, type FocusEvent, type KeyboardEvent, type ReactNode } from "react";
import { UserRound, X } from "lucide-react";
import { Modal } from "../../foundation/components/Modal";
import { OK_KEYS } from "../../foundation/navigation/keys";
import { isKeyRepeat } from "../../foundation/navigation/repeat";
import { appStore } from "../../household/state/store";
import { TMDB_ATTRIBUTION } from "../../catalog/tmdb";
import { mainTexts } from "../../i18n/main";
import { seriesControlsTexts } from "../../i18n/seriesControls";
import { DetailBackdrop } from "./DetailBackdrop";
import type { DetailPerson, DetailScore } from "./facts";
import { usePreloadedImage, webPicture } from "./images";

interface MediaDetailLayoutProps {
  title: string;
  onClose: () => void;
  poster?: string;
  backdrop?: string;
  logo?: string;
  /** The year first, then the genres. */
  meta: readonly string[];
  score?: DetailScore;
  length?: string;
  added?: string;
  tags?: readonly string[];
  plot: string;
  actions: ReactNode;
  versions?: ReactNode;
  cast: readonly DetailPerson[];
  images: readonly string[];
  /** Shows the TMDB attribution. */
  tmdb: boolean;
  /** Pages opened over this one. */
  children?: ReactNode;
  onPerson?: (person: DetailPerson) => void;
}

const PRIMARY = "[data-media-primary]";

function Heading({ title, logo }: { title: string; logo?: string }) {
  const ready = usePreloadedImage(logo);
  return (
    <h2 className="font-display text-5xl font-bold leading-tight text-ink drop-shadow-lg">
      {ready ? (
        <img src={ready} alt={title} data-detail-logo className="max-h-32 max-w-[32rem]" />
      ) : (
        title
      )}
    </h2>
  );
}

function Facts({ items, score }: { items: string[]; score?: DetailScore }) {
  const parts: ReactNode[] = items.map((item) => item);
  if (score)
    parts.push(
      <span data-detail-score>
        {`★ ${score.value}`}
        {score.tmdb ? <span className="ml-1 text-xs font-semibold">{score.label}</span> : null}
      </span>,
    );
  if (parts.length === 0) return null;
  return (
    <p data-detail-facts className="flex flex-wrap items-center gap-2 text-lg text-ink-soft">
      {parts.map((part, i) => (
        <Fragment key={i}>
          {i > 0 ? (
            <span aria-hidden="true" className="opacity-50">
              ·
            </span>
          ) : null}
          <span>{part}</span>
        </Fragment>
      ))}
    </p>
  );
}

const ACTIVATE_KEYS = new Set(["Enter", " ", ...OK_KEYS]);

function CastRow({
  cast,
  onPerson,
}: {
  cast: readonly DetailPerson[];
  onPerson?: (person: DetailPerson) => void;
}) {
  const cards = cast.some((person) => webPicture(person.photo));
  const activate = (person: DetailPerson) => (event: KeyboardEvent<HTMLElement>) => {
    if (!onPerson || !ACTIVATE_KEYS.has(event.key)) return;
    event.preventDefault();
    if (isKeyRepeat(event.nativeEvent)) return;
    onPerson(person);
  };
  return (
    <div className="flex gap-3 overflow-x-auto px-1 py-2" data-detail-cast>
      {cast.map((person, i) => {
        const label = person.role ? `${person.name}, ${person.role}` : person.name;
        const photo = webPicture(person.photo);
        const common = {
          tabIndex: 0,
          role: onPerson ? "button" : "group",
          "aria-label": label,
          "data-cast-member": person.name,
          "data-focus-id": `cast:${i}:${person.name}`,
          onClick: onPerson ? () => onPerson(person) : undefined,
          onKeyDown: activate(person),
        };
        if (!cards)
          return (
            <div
              key={`${person.name}-${i}`}
              {...common}
              className="g-fill g-choice shrink-0 rounded-full bg-ink/10 px-4 py-2 text-ink"
            >
              <span className="font-semibold">{person.name}</span>
              {person.role ? (
                <span className="ml-2 text-sm text-ink-soft">{person.role}</span>
              ) : null}
            </div>
          );
        return (
          <div
            key={`${person.name}-${i}`}
            {...common}
            className="g-fill g-choice flex w-32 shrink-0 flex-col gap-1 rounded-lg p-1 text-ink"
          >
            {photo ? (
              <img
                src={photo}
                alt=""
                loading="lazy"
                className="aspect-[2/3] w-full rounded-md object-cover"
              />
            ) : (
              <span className="flex aspect-[2/3] w-full items-center justify-center rounded-md bg-ink/10">
                <UserRound aria-hidden="true" className="h-10 w-10 text-ink-faint" />
              </span>
            )}
            <span className="truncate text-sm font-bold">{person.name}</span>
            <span className="truncate text-xs text-ink-soft">{person.role || " "}</span>
          </div>
        );
      })}
    </div>
  );
}

// Remote moves into the top block bring the page back up. A press of the pointer does not:
// scrolling between its down and up would lose the click.
function scrollDialogToTop(event: FocusEvent<HTMLElement>) {
  const from = event.relatedTarget;
  const block = event.currentTarget;
  if (block.matches(":active") || (from instanceof Node && block.contains(from))) return;
  const dialog = block.closest("dialog");
  if (dialog && dialog.scrollTop > 0) dialog.scrollTo?.({ top: 0 });
}

export function MediaDetailLayout(props: MediaDetailLayoutProps) {
  const { title, onClose, meta, tags = [], cast, images, tmdb } = props;
  const locale = appStore((s) => s.locale);
  const texts = mainTexts(locale);
  const close = seriesControlsTexts(locale).controls.close;
  const [year, ...genres] = meta;
  const facts = [year, props.length, genres.filter(Boolean).join(", "), props.added].filter(
    (fact): fact is string => !!fact,
  );
  const pictures = images.map(webPicture).filter((p): p is string => !!p);
  return (
    <Modal
      open
      bare
      page
      mediaNavigation
      rows
      label={title}
      onClose={onClose}
      initialFocus={PRIMARY}
      className="h-[100dvh] max-h-none w-screen max-w-none overflow-y-auto rounded-none border-0 bg-deep p-0"
    >
      <div aria-hidden="true" className="pointer-events-none fixed inset-0 -z-0">
        <DetailBackdrop src={props.backdrop} poster={props.poster} />
        <div className="absolute inset-0 bg-gradient-to-r from-deep via-deep/80 to-deep/10" />
        <div className="absolute inset-0 bg-gradient-to-t from-deep via-transparent to-transparent" />
      </div>
      <button
        type="button"
        tabIndex={-1}
        aria-label={close}
        title={close}
        onClick={onClose}
        className="fixed right-6 top-6 z-20 flex h-11 w-11 items-center justify-center rounded-full bg-ink/15 text-ink hover:bg-ink/25"
      >
        <X aria-hidden="true" className="h-5 w-5" />
      </button>
      <div className="relative z-10 flex flex-col gap-8 px-16 pb-12 pt-20">
        <section
          data-detail-top
          onFocus={scrollDialogToTop}
          className="flex min-h-[70dvh] max-w-4xl flex-col justify-end gap-4"
        >
          <Heading title={title} logo={props.logo} />
          <Facts items={facts} score={props.score} />
          {tags.length > 0 ? (
            <ul className="flex flex-wrap gap-2" data-detail-tags>
              {tags.map((tag) => (
                <li
                  key={tag}
                  className="rounded border border-line-strong px-2 py-0.5 text-sm font-semibold text-ink-soft"
                >
                  {tag}
                </li>
              ))}
            </ul>
          ) : null}
          <div className="flex flex-wrap items-center gap-3" data-detail-actions>
            {props.actions}
          </div>
          {props.versions}
          <p
            data-detail-plot
            className="line-clamp-4 max-w-3xl text-lg leading-relaxed text-ink-soft"
          >
            {props.plot}
          </p>
        </section>
        {props.children}
        {cast.length > 0 ? (
          <section className="flex flex-col gap-2">
            <h3 className="text-xl font-semibold text-ink">{texts.castTitle}</h3>
            <CastRow cast={cast} onPerson={props.onPerson} />
          </section>
        ) : null}
        {pictures.length > 0 ? (
          <section className="flex flex-col gap-2">
            <h3 className="text-xl font-semibold text-ink">{texts.picturesTitle}</h3>
            <div className="flex gap-3 overflow-x-auto px-1 py-2" data-detail-pictures>
              {pictures.map((picture) => (
                <div
                  key={picture}
                  tabIndex={0}
                  aria-label={title}
                  className="g-choice h-36 shrink-0 overflow-hidden rounded-lg"
                >
                  <img src={picture} alt="" loading="lazy" className="h-full w-auto" />
                </div>
              ))}
            </div>
          </section>
        ) : null}
        {tmdb ? <p className="text-xs text-ink-faint">{TMDB_ATTRIBUTION}</p> : null}
      </div>
    </Modal>
  );
}
