// The one door to the shell's page interface. Every other module goes
// through these three exports, so a page never reaches the global itself.
export const SHELL = globalThis.__SHELL__;

export function invoke(cmd, args) {
  return SHELL.core.invoke(cmd, args);
}

export function toAssetUrl(path) {
  return SHELL.core.toAssetUrl(path);
}
