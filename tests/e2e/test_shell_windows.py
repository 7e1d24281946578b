"""Real-display GoogleTest cases of the desktop services (the file dialogs) from the shell's
window suite (native/tests/shell/windows), run on a throw-away desktop."""

import os
import subprocess
import unittest

from desktop import Desktop

BINARY = os.environ.get("CHIMELO_BINARY", "build/src/shell/zolbe-chimelo")
SUITE = os.path.join(os.path.dirname(BINARY), "shell_window_tests")


class DesktopServicesOnADisplay(unittest.TestCase):
    @unittest.skipUnless(os.access(SUITE, os.X_OK), "shell_window_tests is not built")
    def test_file_dialogs(self):
        desktop = Desktop(SUITE, watcher=False)
        self.addCleanup(desktop.close)
        result = subprocess.run([SUITE, "--gtest_filter=DesktopFileDialogs*"], env=desktop.env,
                                cwd=desktop.home, capture_output=True, timeout=300)
        output = (result.stdout + result.stderr).decode(errors="replace")
        self.assertEqual(result.returncode, 0, output[-20000:])
        self.assertIn("[  PASSED  ]", output)


if __name__ == "__main__":
    unittest.main()
