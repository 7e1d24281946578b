"""Runs the real-app tests; prints each failing test's session logs and a closing count."""

import sys
import unittest


class Result(unittest.TextTestResult):
    def _session_logs(self, test):
        desktop = getattr(test, "desktop", None)
        if desktop is not None:
            try:
                self.stream.writeln(desktop.logs())
            except OSError:
                pass

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._session_logs(test)

    def addError(self, test, err):
        super().addError(test, err)
        self._session_logs(test)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self._session_logs(test)


def main(names):
    loader = unittest.TestLoader()
    suite = loader.loadTestsFromNames(names) if names else loader.discover(".", "test_*.py")
    runner = unittest.TextTestRunner(verbosity=2, resultclass=Result)
    result = runner.run(suite)
    failed = len(result.failures) + len(result.errors)
    passed = result.testsRun - failed - len(result.skipped)
    print(f"{passed} passed, {failed} failed, {len(result.skipped)} skipped")
    return 0 if failed == 0 and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
