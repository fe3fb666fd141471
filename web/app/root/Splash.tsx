// Shown until the saved state has been read back.

export function Splash() {
  return (
    <div
      role="status"
      aria-label="ZibTV"
      className="flex h-screen w-screen items-center justify-center bg-deep"
    >
      <img src="/zibsoft-symbol.svg" alt="" style={{ width: "5rem", height: "5rem" }} />
    </div>
  );
}
