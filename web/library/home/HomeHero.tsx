// The featured title above the shelves: its picture, texts and two buttons.
import { Button } from "../../foundation/components/Button";
import { isPhone } from "../../foundation/display/deviceClasses";
import type { HeroItem } from "./cardArt";
import { useHeroImage } from "./cardArt";
import type { HomeTexts } from "./homeTexts";

export interface HomeHeroProps {
  item: HeroItem;
  texts: HomeTexts;
  onAction: () => void;
  onMore: () => void;
}

export function HomeHero({ item, texts, onAction, onMore }: HomeHeroProps) {
  const image = useHeroImage(item.backdrop, item.poster);
  const phone = isPhone();
  const meta = (phone ? item.metaLeft : item.meta).join("  ·  ");
  const action = item.action === "resume" ? texts.resume : texts.play;
  return (
    <section
      aria-label={texts.hero}
      data-home-hero={item.key}
      className="relative flex min-h-[22rem] flex-col justify-end gap-2 px-8 pb-6 pt-16"
    >
      {image.kind === "backdrop" ? (
        <div
          aria-hidden="true"
          className="absolute inset-0 -z-10 overflow-hidden"
          data-hero-image="backdrop"
        >
          <img
            key={image.id}
            src={image.url}
            alt=""
            className="h-full w-full object-cover"
            style={{ objectPosition: "50% 30%" }}
          />
          <div className="absolute inset-0 bg-gradient-to-r from-black/90 via-black/50 to-transparent" />
          <div className="absolute inset-0 bg-gradient-to-t from-black via-transparent to-transparent" />
        </div>
      ) : null}
      {image.kind === "poster" ? (
        <img
          key={image.id}
          src={image.url}
          alt=""
          aria-hidden="true"
          data-hero-image="poster"
          className="absolute right-8 top-4 -z-10 max-h-full w-[38%] object-contain"
        />
      ) : null}
      <h2 className="line-clamp-2 max-w-3xl text-4xl font-semibold" data-hero-title="">
        {item.title}
      </h2>
      {item.episode ? <p className="text-lg text-ink-soft">{item.episode}</p> : null}
      {meta ? (
        <p className="text-sm text-ink-soft" data-hero-meta="">
          {meta}
        </p>
      ) : null}
      {item.plot ? <p className="line-clamp-2 max-w-2xl text-base">{item.plot}</p> : null}
      <div className={phone ? "grid grid-cols-2 gap-3" : "flex gap-3"}>
        <Button type="button" size="lg" data-hero-action="" onClick={onAction}>
          {!phone && item.left ? `${action} · ${item.left}` : action}
        </Button>
        <Button type="button" size="lg" variant="secondary" data-hero-more="" onClick={onMore}>
          {texts.moreInfo}
        </Button>
      </div>
    </section>
  );
}
