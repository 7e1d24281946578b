import { test } from 'node:test';
import assert from 'node:assert/strict';

// The store reaches the shell through core/ipc.js, which reads the global
// once when first loaded: install a recording stand-in before importing.
const sent = [];
let reply = () => Promise.resolve(null);
globalThis.__SHELL__ = {
  core: {
    invoke: (cmd, args) => {
      sent.push({ cmd, args: args === undefined ? undefined : JSON.parse(JSON.stringify(args)) });
      return reply(cmd, args);
    },
    toAssetUrl: (p) => `asset:${p}`,
  },
};
const store = await import('../../../src/state/settings.js');

test('loadSettings stores the reply; a failure keeps the old object', async () => {
  assert.equal(store.settings, null);
  const first = { theme: 'soda', reminders: [] };
  reply = () => Promise.resolve(first);
  assert.equal(await store.loadSettings(), first);
  assert.equal(store.settings, first);
  assert.deepEqual(sent.at(-1), { cmd: 'get_settings', args: undefined });

  reply = () => Promise.reject(new Error('command get_settings not found'));
  await assert.rejects(store.loadSettings(), /not found/);
  assert.equal(store.settings, first);
});

test('persist sends the whole object without waiting and drops failures', async () => {
  reply = () => Promise.resolve({ theme: 'white', uiSize: 's' });
  await store.loadSettings();
  sent.length = 0;
  reply = () => Promise.reject(new Error('disk full'));
  store.settings.theme = 'berry';
  assert.equal(store.persist(), undefined);
  store.settings.theme = 'melon';
  store.persist();
  assert.deepEqual(
    sent.map((s) => [s.cmd, s.args.settings.theme]),
    [['save_settings', 'berry'], ['save_settings', 'melon']],
  );
  await new Promise((r) => setTimeout(r, 0)); // no unhandled rejection follows
});

test('a run of refused saves reaches the handler once; a later refusal again', async () => {
  reply = () => Promise.resolve({ theme: 'white' });
  await store.loadSettings();
  let told = 0;
  let finish;
  store.onSaveRefused(() => {
    told++;
    return new Promise((r) => {
      finish = r;
    });
  });
  reply = () => Promise.reject(new Error('disk full'));
  store.persist();
  store.persist();
  await new Promise((r) => setTimeout(r, 0));
  store.persist();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(told, 1);
  finish();
  await new Promise((r) => setTimeout(r, 0));
  store.persist();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(told, 2);
  finish();
  // Accepted saves tell nothing.
  reply = () => Promise.resolve(null);
  store.persist();
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(told, 2);
  store.onSaveRefused(null);
});

test('currentThemeData: marker keys first, then the theme keys in order', async () => {
  const toastDefaults = { posX: 0.2 };
  const customFonts = [{ name: 'A', path: '/f/a.ttf' }];
  const full = {
    language: 'en', reminders: [{ id: 'x' }], autostart: true,
    toastDefaults, homeHeight: 500, uiSize: 'm', listOpacity: 0, listColor: '', listFontColor: '#111',
    titleColor: 'theme', homeBgScrim: 0.3, homeBgRepeat: true, homeBgDefault: false, homeBgColor: '',
    homeBg: '/p/bg.png', customFonts, bodyFont: 'Jua', theme: 'lemon',
  };
  reply = () => Promise.resolve(full);
  await store.loadSettings();
  const data = store.currentThemeData();
  assert.deepEqual(Object.keys(data), ['_chimelo', 'v', ...store.THEME_FIELDS]);
  assert.equal(data.customFonts, customFonts); // the same objects, not copies
  assert.equal(data.toastDefaults, toastDefaults);
  assert.equal(
    JSON.stringify(data),
    '{"_chimelo":"theme","v":1,"theme":"lemon","bodyFont":"Jua","customFonts":[{"name":"A","path":"/f/a.ttf"}],' +
      '"homeBg":"/p/bg.png","homeBgColor":"","homeBgDefault":false,"homeBgRepeat":true,"homeBgScrim":0.3,' +
      '"titleColor":"theme","listFontColor":"#111","listColor":"","listOpacity":0,"uiSize":"m",' +
      '"homeHeight":500,"toastDefaults":{"posX":0.2}}',
  );

  // Keys the settings lack are left out of the JSON.
  reply = () => Promise.resolve({ theme: 'soda', homeHeight: 0 });
  await store.loadSettings();
  assert.equal(JSON.stringify(store.currentThemeData()), '{"_chimelo":"theme","v":1,"theme":"soda","homeHeight":0}');
});
