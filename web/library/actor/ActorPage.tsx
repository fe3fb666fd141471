// Stand-in: the actor page until it is built: the person's name over the page that opened it.
import type { CastMember } from "../metadata/tmdbTypes";
import { DetailStandIn } from "../DetailStandIn";

/** A member from The Movie Database, or one read from the provider's cast text (no id). */
export type ActorPerson = Pick<CastMember, "name" | "role"> & Partial<CastMember>;

export interface ActorPageProps {
  person: ActorPerson;
  onClose: () => void;
}

export function ActorPage({ person, onClose }: ActorPageProps) {
  return (
    <DetailStandIn title={person.name} picture={person.photo} onClose={onClose}>
      <span hidden data-actor-page={person.name} />
    </DetailStandIn>
  );
}
