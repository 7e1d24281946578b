// Page-test harness: Debian's Chromium through playwright-core, the static
// server, and the real page facade over the fake transport.
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startServer, REPO_ROOT, FIXTURES_DIR } from './server.js';

const HARNESS_DIR = path.join(REPO_ROOT, 'tests/web/harness');
const FACADE = fs.readFileSync(path.join(REPO_ROOT, 'native/src/shell/page/shell.js'), 'utf8');
const FAKE = fs.readFileSync(path.join(HARNESS_DIR, 'fake-transport.js'), 'utf8');

export const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';
const ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export function loadFixture(name) {
  return JSON.parse(fs.readFileSync(path.join(FIXTURES_DIR, name), 'utf8'));
}

// The default settings with the given keys replaced (a fresh copy each call).
export function settingsWith(overrides = {}) {
  return { ...loadFixture('settings.default.json'), ...overrides };
}

const LABELS = { notify: 'notify', posedit: 'posedit' };

// Stand-ins for the three view modules (pass as opts.routes) for tests of the
// shared modules: each records the view that started in window.__startedViews.
export const STUB_VIEWS = Object.fromEntries(
  [
    ['/views/home/start.js', 'initSettings'],
    ['/views/notify.js', 'initNotify'],
    ['/views/posedit.js', 'initPosEdit'],
  ].map(([file, fn]) => [
    file,
    `export function ${fn}() { (window.__startedViews ??= []).push(${JSON.stringify(fn)}); }\n`,
  ]),
);

// Starts the server and one headless browser (Playwright gives it a fresh
// temporary --user-data-dir). Call close() in an after() hook.
export async function startHarness() {
  const server = await startServer();
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  // One context per harness: a new page per test is much cheaper than a new
  // context, and the pages keep no storage that could leak between tests.
  const context = await browser.newContext();
  return {
    url: server.url,
    browser,
    context,
    // Local file -> URL the fake asset protocol serves (what toAssetUrl gives).
    fileUrl: (p) => `${server.url}/__file__/${encodeURIComponent(p)}`,
    openPage: (opts = {}) => openPage(context, server.url, opts),
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

/**
 * Opens index.html?view=... in a new page.
 * opts.view       the view query value (omit for no query at all)
 * opts.path       page path (default '/index.html')
 * opts.query      the full query text instead of view, e.g. "?view="
 * opts.label      window label (default from the view: settings/notify/posedit)
 * opts.settings   reply of get_settings (default: the default settings fixture)
 * opts.replies    { cmd: { result } | { error } } extra fixed answers
 * opts.hold       cmd prefixes held pending from the start, e.g. ['window.']
 * opts.globals    { __PAYLOAD__: ..., __POSEDIT__: ... } set before page scripts
 * opts.routes     { '/views/home/start.js': 'module text' } served instead of src/
 * opts.reducedMotion  'reduce' | 'no-preference'
 * opts.viewport   { width, height } (default 384 x 428)
 * opts.waitFor    'load' (default) | 'domcontentloaded' | null (do not navigate)
 */
export async function openPage(context, baseUrl, opts = {}) {
  const page = await context.newPage();
  await page.setViewportSize(opts.viewport ?? { width: 384, height: 428 });
  await page.emulateMedia({ reducedMotion: opts.reducedMotion ?? 'no-preference' });
  const errors = [];
  const consoleErrors = [];
  page.on('pageerror', (err) => errors.push(err));
  page.on('console', (msg) => {
    if (msg.type() === 'error') consoleErrors.push(msg.text());
  });

  const label = opts.label ?? LABELS[opts.view] ?? 'settings';
  const replies = { get_settings: { result: opts.settings ?? loadFixture('settings.default.json') } };
  replies.save_settings = { result: null };
  Object.assign(replies, opts.replies ?? {});
  const config = { label, assetBase: `${baseUrl}/__file__/`, replies, hold: opts.hold ?? [] };

  await page.addInitScript(`window.__FAKE_CONFIG__ = ${JSON.stringify(config)};`);
  await page.addInitScript(FAKE);
  await page.addInitScript(FACADE);
  for (const [name, value] of Object.entries(opts.globals ?? {})) {
    await page.addInitScript(`window[${JSON.stringify(name)}] = ${JSON.stringify(value)};`);
  }
  for (const [route, body] of Object.entries(opts.routes ?? {})) {
    await page.route((url) => url.pathname === route, (r) =>
      r.fulfill({ status: 200, contentType: contentTypeOf(route), body }),
    );
  }

  const query = opts.query ?? (opts.view === undefined ? '' : `?view=${encodeURIComponent(opts.view)}`);
  if (opts.waitFor !== null) {
    await page.goto(`${baseUrl}${opts.path ?? '/index.html'}${query}`, { waitUntil: opts.waitFor ?? 'load' });
  }

  return {
    page,
    context,
    errors,
    consoleErrors,
    // Every request the page sent, in order: [{ id, cmd, args }].
    calls: () => page.evaluate(() => window.__FAKE__.calls),
    callsOf: async (cmd) => (await page.evaluate(() => window.__FAKE__.calls)).filter((c) => c.cmd === cmd),
    waitForCall: (cmd, count = 1) =>
      page.waitForFunction(([c, n]) => window.__FAKE__.count(c) >= n, [cmd, count]),
    fire: (event, payload, win = null) =>
      page.evaluate(([e, p, w]) => window.__FAKE__.fire(e, p, w), [event, payload, win]),
    reply: (cmd, result) => page.evaluate(([c, r]) => window.__FAKE__.reply(c, r), [cmd, result]),
    fail: (cmd, message) => page.evaluate(([c, m]) => window.__FAKE__.fail(c, m), [cmd, message]),
    hold: (prefix) => page.evaluate((p) => window.__FAKE__.hold(p), prefix),
    pending: () => page.evaluate(() => window.__FAKE__.pending()),
    release: (id = null, result) => page.evaluate(([i, r]) => window.__FAKE__.release(i, r), [id, result]),
    close: () => page.close(),
  };
}

function contentTypeOf(route) {
  if (route.endsWith('.js')) return 'text/javascript';
  if (route.endsWith('.css')) return 'text/css';
  if (route.endsWith('.html')) return 'text/html';
  return 'application/octet-stream';
}
