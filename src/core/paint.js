// Waiting for what reaches the screen.

// Resolves once the page's next frame has been painted (two animation frames),
// or after half a second: a hidden window may never run animation frames.
export function afterPaint() {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, 500);
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        clearTimeout(fallback);
        resolve();
      }),
    );
  });
}
