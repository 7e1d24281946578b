// Helpers the home-window page tests share.

// Opens the home window and waits until the page has shown it.
export async function openHome(h, opts = {}) {
  const p = await h.openPage({ view: 'settings', ...opts });
  await p.waitForCall('window.show');
  return p;
}

// The settings of every save the page asked for, oldest first.
export const saves = async (p) => (await p.callsOf('save_settings')).map((c) => c.args.settings);

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
