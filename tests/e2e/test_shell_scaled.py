"""The shell's real-window checks again on a desktop scaled by 2: sizes and positions go in as
logical pixels and come out as physical ones."""

import os
import subprocess
import unittest

from desktop import Desktop

BINARY = os.environ.get("CHIMELO_BINARY", "build/src/shell/zolbe-chimelo")
SUITE = os.path.join(os.path.dirname(BINARY), "shell_window_tests")
SCALED = "WindowProperties.*:PageInterface.WindowOperationsActOnTheCallingPagesOwnWindow"


class ScaledShellWindows(unittest.TestCase):
    @unittest.skipUnless(os.access(SUITE, os.X_OK), "shell_window_tests is not built")
    def test_scaled_desktop(self):
        desktop = Desktop(SUITE, watcher=False)
        self.addCleanup(desktop.close)
        env = dict(desktop.env, GDK_SCALE="2")
        result = subprocess.run([SUITE, "--gtest_filter=" + SCALED], env=env, cwd=desktop.home,
                                capture_output=True, timeout=600)
        output = (result.stdout + result.stderr).decode(errors="replace")
        self.assertEqual(result.returncode, 0, output[-20000:])
        # The scaled check must really have run, not skipped.
        self.assertIn("[       OK ] WindowProperties.ScaledDesktopReportsPhysicalPixels", output)


if __name__ == "__main__":
    unittest.main()
