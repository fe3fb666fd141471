// Release notes as the manifest gives them: one line a paragraph, several a list. Always text:
// markup in the notes shows as written.

const BULLET = /^\s*[•·\-*]\s*/;

function noteLines(text: string): string[] {
  return text
    .split("\n")
    .map((line) => line.replace(BULLET, "").trim())
    .filter((line) => line !== "");
}

export function ReleaseNotes({ text }: { text: string }) {
  const lines = noteLines(text);
  if (lines.length === 0) return null;
  if (lines.length === 1) return <p data-release-notes="">{lines[0]}</p>;
  return (
    <ul className="flex flex-col gap-1" data-release-notes="">
      {lines.map((line, index) => (
        <li key={index} className="flex gap-2">
          <span aria-hidden="true">•</span>
          <span>{line}</span>
        </li>
      ))}
    </ul>
  );
}
