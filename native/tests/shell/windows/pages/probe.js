// Test page for the real-window tests: runs the page-interface checks and reports each result
// to the test through the app command "report".
const S = window.__SHELL__;
const T = window.__SHELL_TRANSPORT__;
const view = new URLSearchParams(location.search).get('view') || 'settings';

function report(name, value) {
  return S.core.invoke('report', { name, value: value === undefined ? null : value });
}

async function outcome(promise) {
  try {
    return { ok: true, value: await promise };
  } catch (err) {
    return { ok: false, error: String(err && err.message) };
  }
}

// Registered while the module runs, so an event sent right after the window was built reaches it.
S.event.listen('early', (payload) => report('early', payload));
S.event.listen('ping', (payload) => report('ping', payload));
S.window.current().listen('only-here', (payload) => report('only-here', payload));
S.window.current().onResized((size) => report('resized', size));

S.event.listen('fetch', async (path) => {
  const url = S.core.toAssetUrl(path);
  try {
    const response = await fetch(url);
    const text = await response.text();
    report('fetched', { path, url, status: response.status, type: response.headers.get('content-type'), text });
  } catch (err) {
    report('fetched', { path, url, error: String(err) });
  }
});

S.event.listen('play', async (path) => {
  const audio = new Audio(S.core.toAssetUrl(path));
  try {
    await audio.play();
    report('played', { ok: true });
  } catch (err) {
    report('played', { ok: false, name: err && err.name });
  }
});

S.event.listen('confirm', (text) => report('confirmed', window.confirm(text)));

S.event.listen('navigate', (url) => {
  location.href = url;
});

S.event.listen('do', async (step) => {
  const win = S.window.current();
  const result = await outcome(
    step.op === 'emit' ? S.event.emit(step.event, step.payload) :
    step.op === 'invoke' ? S.core.invoke(step.cmd, step.args) :
    win[step.op](...(step.args || []).map((a) =>
      a && a.kind === 'size' ? new S.window.LogicalSize(a.width, a.height) :
      a && a.kind === 'position' ? new S.window.LogicalPosition(a.x, a.y) : a)));
  report('did', { step, result });
});

async function probe() {
  const win = S.window.current();
  const out = {
    label: T.label,
    view,
    assetBase: T.assetBase,
    payload: window.__PAYLOAD__ === undefined ? null : window.__PAYLOAD__,
    posedit: window.__POSEDIT__ === undefined ? null : window.__POSEDIT__,
    charset: document.characterSet,
    secure: window.isSecureContext,
    uuid: typeof crypto.randomUUID === 'function' ? crypto.randomUUID().length : 0,
    cssLoaded: getComputedStyle(document.body).marginTop,
  };
  out.granted = await outcome(win.scaleFactor());
  out.innerSize = await outcome(win.innerSize());
  out.refused = await outcome(S.core.invoke('window.maximize'));
  out.refusedTitle = await outcome(S.core.invoke('window.set_title', { value: 'x' }));
  out.unsupported = await outcome(S.core.invoke('app.version'));
  out.app = await outcome(S.core.invoke('probe', { n: 50, text: '한글 "q"' }));
  out.unknown = await outcome(S.core.invoke('no_such_command'));
  out.autostart = await outcome(S.autostart.enable());
  out.autostartQuery = await outcome(S.autostart.isEnabled());
  out.badArgs = await outcome(S.core.invoke('window.set_size', { width: 'wide' }));
  report('probe', out);
  // The home window is hidden when built; its page shows it, as the real one does.
  if (view === 'settings') win.show();
}

probe();
