// Helpers the home-window page tests share.

// Opens the home window and waits until the page has shown it.
export async function openHome(h, opts = {}) {
  const p = await h.openPage({ view: 'settings', ...opts });
  await p.waitForCall('window.show');
  return p;
}

// The settings of every save the page asked for, oldest first.
export const saves = async (p) => (await p.callsOf('save_settings')).map((c) => c.args.settings);

// Lets the page run what is already queued, and what that queues in turn, a
// number of turns deep. The fake shell answers on a later turn, so what a
// click starts has ended within a few turns, however loaded the machine is.
// Not for pages whose clock is paused.
export const settle = (p, turns = 10) =>
  p.page.evaluate(async (n) => {
    for (let i = 0; i < n; i++) await new Promise((r) => setTimeout(r, 0));
  }, turns);
