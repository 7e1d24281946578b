"""The shell's real-window GoogleTest suite (native/tests/shell/windows: windows, page
interface, file dialogs), run on a throw-away desktop: it needs a display and a window
manager."""

import os
import subprocess
import unittest

from desktop import Desktop

BINARY = os.environ.get("CHIMELO_BINARY", "build/src/shell/zolbe-chimelo")
SUITE = os.path.join(os.path.dirname(BINARY), "shell_window_tests")


class ShellWindowSuite(unittest.TestCase):
    @unittest.skipUnless(os.access(SUITE, os.X_OK), "shell_window_tests is not built")
    def test_suite_passes(self):
        desktop = Desktop(SUITE, watcher=False)
        self.addCleanup(desktop.close)
        result = subprocess.run([SUITE], env=desktop.env, cwd=desktop.home,
                                capture_output=True, timeout=600)
        output = (result.stdout + result.stderr).decode(errors="replace")
        self.assertEqual(result.returncode, 0, output[-20000:])
        self.assertIn("[       OK ] DesktopFileDialogsWindow.", output)


if __name__ == "__main__":
    unittest.main()
