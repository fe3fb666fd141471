// Stand-in: the body the film and series pages show until they are built.
import type { ReactNode } from "react";
import { Modal } from "../app/components/Modal";

export interface DetailStandInProps {
  title: string;
  picture?: string;
  plot?: string;
  onClose: () => void;
  children?: ReactNode;
}

export function DetailStandIn({ title, picture, plot, onClose, children }: DetailStandInProps) {
  return (
    <Modal
      open
      onClose={onClose}
      title={title}
      className="h-[100dvh] max-h-none w-screen max-w-none"
    >
      <div className="flex gap-6">
        {picture ? <img src={picture} alt="" className="h-56 w-36 rounded object-cover" /> : null}
        <p className="max-w-prose text-ink-soft">{plot ?? ""}</p>
        {children}
      </div>
    </Modal>
  );
}
