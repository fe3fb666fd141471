// Stand-in: the actor page until it is built: the person's name over the page that opened it.
import type { DetailPerson } from "../details/facts";
import { DetailStandIn } from "../DetailStandIn";

export interface ActorPageProps {
  /** A member from The Movie Database, or one read from the provider's cast text (no id). */
  person: DetailPerson;
  onClose: () => void;
}

export function ActorPage({ person, onClose }: ActorPageProps) {
  return (
    <DetailStandIn title={person.name} picture={person.photo} onClose={onClose}>
      <span hidden data-actor-page={person.name} />
    </DetailStandIn>
  );
}
