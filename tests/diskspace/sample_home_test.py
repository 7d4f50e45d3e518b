"""scripts/sample-home: what it lays out, and what it refuses.

    python3 sample_home_test.py SCRIPT
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(SCRIPT))
sys.dont_write_bytecode = True
import sample_home  # noqa: E402


def run(target):
    return subprocess.run([sys.executable, SCRIPT, target], capture_output=True, text=True)


class SampleHome(unittest.TestCase):
    def test_lays_out_every_page_content_inside_the_folder_only(self):
        with tempfile.TemporaryDirectory() as parent:
            target = os.path.join(parent, "casa")
            before = set(os.listdir(parent))
            result = run(target)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(set(os.listdir(parent)), before | {"casa"})
            for dirpath, dirnames, filenames in os.walk(target):
                for name in dirnames + filenames:
                    full = os.path.join(dirpath, name)
                    self.assertTrue(os.path.realpath(full).startswith(target + "/") or os.path.islink(full), full)
            # Large files count their size on the disk.
            movie = os.lstat(os.path.join(target, "Movies/Férias na praia 2019.mov"))
            self.assertGreaterEqual(movie.st_blocks * 512, 1_000_000_000)
            # Duplicates are identical; look-alikes of the same size are not.
            with open(os.path.join(target, "Pictures/2024/IMG_0042.jpg"), "rb") as a, \
                    open(os.path.join(target, "Downloads/IMG_0042 (1).jpg"), "rb") as b:
                self.assertEqual(a.read(), b.read())
            with open(os.path.join(target, "Documents/planilha-jan.xlsx"), "rb") as a, \
                    open(os.path.join(target, "Documents/planilha-fev.xlsx"), "rb") as b:
                self.assertNotEqual(a.read(), b.read())
            with open(os.path.join(target, ".local/share/recently-used.xbel")) as f:
                self.assertIn("F%C3%A9rias%20na%20praia%202019.mov", f.read())
            self.assertTrue(os.path.islink(os.path.join(target, ".cache/atalho-para-documentos")))
            self.assertTrue(os.path.isdir(os.path.join(target, ".claude/debug")))

    def test_without_a_folder_fills_the_one_home_names(self):
        with tempfile.TemporaryDirectory() as parent:
            target = os.path.join(parent, "h")
            env = dict(os.environ, HOME=target)
            result = subprocess.run([sys.executable, SCRIPT], capture_output=True, text=True, env=env)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(os.path.isfile(os.path.join(target, "Applications/Quadro.app/Contents/Info.plist")))

    def test_refuses_a_folder_that_is_not_empty_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as target:
            with open(os.path.join(target, "meu.txt"), "w") as f:
                f.write("x")
            result = run(target)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("not empty", result.stderr)
            self.assertEqual(os.listdir(target), ["meu.txt"])

    def test_refuses_the_real_home_and_what_holds_it(self):
        import pwd
        real = pwd.getpwuid(os.getuid()).pw_dir
        for target in (real, os.path.dirname(real) or "/"):
            result = run(target)
            self.assertNotEqual(result.returncode, 0, target)
            self.assertIn("real home", result.stderr)

    def test_a_path_that_leaves_the_home_is_refused(self):
        with tempfile.TemporaryDirectory() as parent:
            root = os.path.realpath(os.path.join(parent, "casa"))
            os.makedirs(root)
            home = sample_home.Home(root)
            with self.assertRaises(ValueError):
                home.write("../fora.txt", 10)
            home.symlink("atalho", parent)
            with self.assertRaises(ValueError):
                home.write("atalho/fora.txt", 10)
            self.assertEqual(sorted(os.listdir(parent)), ["casa"])


if __name__ == "__main__":
    unittest.main()
