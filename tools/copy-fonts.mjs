// Refreshes the built-in fonts under src/ from their npm packages and their
// licence texts under licenses/fonts/. Run: node tools/copy-fonts.mjs
// The fonts go in without their TrueType hinting (tools/strip-font-hinting.py), which
// is checked to have left every glyph as it was.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const modules = path.join(root, 'node_modules', '@expo-google-fonts');

// [package, file in the package, asset name under src/]
const FONTS = [
  ['gamja-flower', '400Regular/GamjaFlower_400Regular.ttf', 'GamjaFlower-Regular.ttf'],
  ['nanum-pen-script', '400Regular/NanumPenScript_400Regular.ttf', 'NanumPenScript-Regular.ttf'],
  ['jua', '400Regular/Jua_400Regular.ttf', 'Jua-Regular.ttf'],
  ['gaegu', '400Regular/Gaegu_400Regular.ttf', 'Gaegu-Regular.ttf'],
  ['dongle', '400Regular/Dongle_400Regular.ttf', 'Dongle-Regular.ttf'],
  // The title family "LotteriaChab" is served by Black Han Sans.
  ['black-han-sans', '400Regular/BlackHanSans_400Regular.ttf', 'LotteriaChab.ttf'],
];

const strip = path.join(root, 'tools', 'strip-font-hinting.py');
fs.mkdirSync(path.join(root, 'licenses', 'fonts'), { recursive: true });
for (const [pkg, file, asset] of FONTS) {
  const dir = path.join(modules, pkg);
  execFileSync(strip, [path.join(dir, file), path.join(root, 'src', asset)], { stdio: 'inherit' });
  fs.copyFileSync(path.join(dir, 'LICENSE_FONT'), path.join(root, 'licenses', 'fonts', `OFL-${pkg}.txt`));
  console.log(`${asset} <- @expo-google-fonts/${pkg}/${file}`);
}
execFileSync(strip, ['--check'], { stdio: 'inherit' });
