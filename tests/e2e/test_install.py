"""The build installed as a package would ship it: every file in its place, desktop files that
the desktop's own validators accept, a program that answers --help and --version at once, and
an installed program that starts at login through its bin/ link and whose windows belong to
its menu entry."""

import configparser
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from desktop import Desktop, wait_for
from test_app import EN, AppTestCase

BINARY = os.environ.get("CHIMELO_BINARY", "build/src/shell/zolbe-chimelo")
BUILD = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(BINARY))))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
APP_ID = "com.zolbe-chimelo.app"
PRIVATE_FILES = {"zolbe-chimelo", "chimelo-window-host", "libchimelo-shell.so",
                 "chimelo-webview.so"}
PROGRAMS = ("zolbe-chimelo", "chimelo-window-host")
ICON_SIZES = (32, 48, 128, 256)


def cache(name, default=""):
    """A value from the build's CMake cache."""
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as file:
        for line in file:
            match = re.match(rf"{re.escape(name)}:[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                return match.group(1) or default
    return default


def read_desktop_entry(path):
    parser = configparser.RawConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def png_size(path):
    with open(path, "rb") as file:
        header = file.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True,
                          check=True).stdout


def run_quietly(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


class InstallTree(unittest.TestCase):
    """`cmake --install` into a staging folder (DESTDIR), as a package build does."""

    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.mkdtemp(prefix="chimelo-install-")
        result = run_quietly(["cmake", "--install", BUILD],
                             env={**os.environ, "DESTDIR": cls.stage})
        if result.returncode != 0:
            shutil.rmtree(cls.stage, ignore_errors=True)
            raise AssertionError(f"install failed:\n{result.stdout}{result.stderr}")
        prefix = cache("CMAKE_INSTALL_PREFIX", "/usr/local")

        def full(name, default):
            path = cache(name, default)
            return path if os.path.isabs(path) else os.path.join(prefix, path)

        cls.bindir = full("CMAKE_INSTALL_BINDIR", "bin")
        cls.private = os.path.join(full("CMAKE_INSTALL_LIBDIR", "lib"), "zolbe-chimelo")
        cls.datadir = full("CMAKE_INSTALL_DATADIR", "share")
        cls.docdir = full("CMAKE_INSTALL_DOCDIR", "share/doc/zolbe-chimelo")
        cls.link = cls.staged(os.path.join(cls.bindir, "zolbe-chimelo"))
        cls.menu_entry = cls.staged(os.path.join(cls.datadir, "applications",
                                                 APP_ID + ".desktop"))
        cls.metainfo = cls.staged(os.path.join(cls.datadir, "metainfo",
                                               APP_ID + ".metainfo.xml"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.stage, ignore_errors=True)

    @classmethod
    def staged(cls, path):
        return cls.stage + path

    def test_program_folder_and_the_link_to_it(self):
        private = self.staged(self.private)
        self.assertEqual(set(os.listdir(private)), PRIVATE_FILES)
        # A relative link, so the staged tree works wherever it is unpacked.
        target = os.readlink(self.link)
        self.assertFalse(os.path.isabs(target), target)
        self.assertEqual(os.path.realpath(self.link),
                         os.path.realpath(os.path.join(private, "zolbe-chimelo")))
        with open(os.path.join(BUILD, "install_manifest.txt"), encoding="utf-8") as file:
            manifest = file.read().split("\n")
        self.assertIn(os.path.join(self.bindir, "zolbe-chimelo"), manifest)
        for name in PRIVATE_FILES:
            with self.subTest(file=name):
                self.assertIn(os.path.join(self.private, name), manifest)
                # Each finds the others beside itself, and nothing in the build folder.
                dynamic = readelf("-d", os.path.join(private, name))
                runpath = re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library (?:runpath|rpath): \[(.*)\]",
                                     dynamic)
                self.assertIn(runpath, ([], ["$ORIGIN"]))
                self.assertNotIn(BUILD, dynamic)

    def test_desktop_files_icons_and_licences(self):
        entry = read_desktop_entry(self.menu_entry)
        icon = entry["Icon"]
        self.assertEqual(icon, APP_ID)
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                path = self.staged(os.path.join(self.datadir, "icons", "hicolor",
                                                f"{size}x{size}", "apps", icon + ".png"))
                self.assertEqual(png_size(path), (size, size))
        self.assertEqual(entry["Exec"].split()[0], "zolbe-chimelo")
        self.assertTrue(os.path.exists(self.link))

        fonts = os.path.join(self.staged(self.docdir), "fonts")
        shipped = set(os.listdir(os.path.join(SOURCE, "licenses", "fonts")))
        self.assertEqual(set(os.listdir(fonts)), shipped)
        self.assertEqual(len([name for name in shipped if name.startswith("OFL-")]), 6)

    def test_desktop_files_validate(self):
        for command in (["desktop-file-validate", self.menu_entry],
                        ["appstreamcli", "validate", "--no-net", self.metainfo]):
            with self.subTest(command=command[0]):
                result = run_quietly(command)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                # desktop-file-validate says nothing when all is well; hints are faults too.
                if command[0] == "desktop-file-validate":
                    self.assertEqual(result.stdout.strip(), "")
        with open(self.metainfo, encoding="utf-8") as file:
            self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>',
                          file.read())

    def test_help_and_version_answer_before_anything_starts(self):
        with open(os.path.join(SOURCE, "native", "config", "identity.json"),
                  encoding="utf-8") as file:
            version = json.load(file)["version"]
        # No display, no bus, no home: nothing but the answer may be needed.
        for option, expected in (("--help", r"\AUsage: zolbe-chimelo \[--help \| --version\]\n"),
                                 ("--version", rf"\Azolbe-chimelo {re.escape(version)}\n\Z")):
            with self.subTest(option=option):
                result = run_quietly([self.link, option], env={"PATH": "/usr/bin:/bin"})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertRegex(result.stdout, expected)
                self.assertEqual(result.stderr, "")

    def test_a_build_without_tests_holds_only_what_installs(self):
        if cache("BUILD_TESTING") != "OFF":
            self.skipTest("the build has its tests")
        built = set()
        for folder, folders, files in os.walk(BUILD):
            folders[:] = [name for name in folders if name != "CMakeFiles"]
            built.update(name for name in files
                         if os.access(os.path.join(folder, name), os.X_OK)
                         and not name.endswith((".sh", ".cmake")))
        self.assertEqual(built - PRIVATE_FILES - {"chimelo_compress_asset", "chimelo_pack_assets"},
                         set())

    def test_hardening_of_a_build_given_no_flags(self):
        if cache("CMAKE_CXX_FLAGS") or cache("CMAKE_EXE_LINKER_FLAGS") or cache("CHIMELO_SANITIZE"):
            self.skipTest("the build was given its own flags")
        if cache("CMAKE_BUILD_TYPE") == "Debug":
            self.skipTest("a Debug build has no optimiser for the checked calls")
        private = self.staged(self.private)
        imported = ""
        for name in PRIVATE_FILES:
            path = os.path.join(private, name)
            with self.subTest(file=name):
                headers = readelf("-l", "-d", path)
                self.assertIn("GNU_RELRO", headers)
                self.assertRegex(headers, r"\(FLAGS(_1)?\)\s+Flags:.*\bNOW\b")
                if name in PROGRAMS:
                    self.assertRegex(headers, r"\(FLAGS_1\)\s+Flags:.*\bPIE\b")
            imported += readelf("--dyn-syms", path)
        self.assertIn("__stack_chk_fail", imported)
        self.assertRegex(imported, r"__\w+_chk@")


class InstalledProgram(AppTestCase):
    """The installed program on a throw-away desktop, started through its bin/ link."""

    @classmethod
    def setUpClass(cls):
        InstallTree.setUpClass()
        cls.tree = InstallTree

    @classmethod
    def tearDownClass(cls):
        InstallTree.tearDownClass()

    def test_login_entry_names_the_link_and_windows_match_the_menu_entry(self):
        link = self.tree.link
        self.desktop = Desktop(link, settings={"language": "en", "autostart": True})
        self.addCleanup(self.desktop.close)
        self.desktop.launch()
        self.item()
        autostart = wait_for(lambda: os.path.exists(self.desktop.autostart_entry) and
                             self.desktop.autostart_entry, 10, "the autostart entry")
        result = run_quietly(["desktop-file-validate", autostart])
        self.assertEqual((result.returncode, result.stdout.strip()), (0, ""), result.stdout)
        entry = read_desktop_entry(autostart)
        self.assertEqual(entry["Exec"], f'"{link}"')
        menu_entry = read_desktop_entry(self.tree.menu_entry)
        self.assertEqual(entry["Icon"], menu_entry["Icon"])

        # A second launch opens the home window, in the window host's process.
        second = self.desktop.launch()
        self.assertEqual(self.desktop.wait_exit(second, 20), 0)
        home = self.wait_window(EN["home"])
        wm_class = self.desktop.x(["xprop", "-id", str(home), "-notype", "WM_CLASS"])
        instance, window_class = re.findall(r'"([^"]*)"', wm_class)
        self.assertEqual(window_class, menu_entry["StartupWMClass"])
        self.assertEqual(instance, "zolbe-chimelo")


if __name__ == "__main__":
    unittest.main()
