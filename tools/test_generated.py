#!/usr/bin/env python3
"""Checks tools/generated.py, which every content generator writes and checks through: a check
that passed over a stale, hand-edited, missing or extra file would let the suite pass on content
that no generator makes.

    python3 tools/test_generated.py
"""

import contextlib
import hashlib
import io
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generated  # noqa: E402

SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect width="4" height="2" fill="red"/></svg>\n'


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\xff\x00\x00\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def sha(data):
    return hashlib.sha256(data).hexdigest()


class GeneratedFilesTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.dir)
        self.out = self.dir / "out"
        self.manifest = self.dir / "rasterised.tsv"
        self.fixture()

    def fixture(self):
        """The tree as the fake generator below has just written it."""
        shutil.rmtree(self.out, ignore_errors=True)
        (self.out / "owned").mkdir(parents=True)
        (self.out / "owned" / "a.txt").write_text("alpha\n", encoding="utf-8")
        (self.out / "owned" / "b.txt").write_text("beta\n", encoding="utf-8")
        (self.out / "drawing.svg").write_bytes(SVG)
        (self.out / "picture.png").write_bytes(png(4, 2))
        self.write_manifest(png(4, 2), SVG)

    def write_manifest(self, picture, svg, size="4\t2"):
        path = generated.rel(self.out / "picture.png")
        self.manifest.write_text(f"# header\n{path}\t{size}\t{sha(svg)}\t{sha(picture)}\n", encoding="utf-8")

    def files(self, svg=SVG):
        """What the fake generator makes: two owned texts and one picture from its own SVG."""
        files = generated.GeneratedFiles("tools/fake.py", manifest=self.manifest)
        files.text(self.out / "owned" / "a.txt", "alpha\n")
        files.text(self.out / "owned" / "b.txt", "beta\n")
        files.own(self.out / "owned", "*.txt")
        files.text(self.out / "drawing.svg", svg.decode("utf-8"))
        files.raster(self.out / "picture.png", self.out / "drawing.svg", 4, 2)
        return files

    def check(self, files):
        """(exit code, the problem lines), and that the check changed nothing on disk."""
        before = {p: p.read_bytes() for p in self.dir.rglob("*") if p.is_file()}
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            status = files.finish(["--check"])
        after = {p: p.read_bytes() for p in self.dir.rglob("*") if p.is_file()}
        self.assertEqual(before, after, "a check must write nothing")
        return status, printed.getvalue().splitlines()[:-1]  # the last line sums up

    def test_each_kind_of_stale_file_is_named(self):
        picture = generated.rel(self.out / "picture.png")
        cases = [
            ("edited text", lambda: (self.out / "owned" / "a.txt").write_text("ALPHA\n"),
             [f"differs: {generated.rel(self.out / 'owned' / 'a.txt')}"]),
            ("missing text", lambda: (self.out / "owned" / "b.txt").unlink(),
             [f"missing: {generated.rel(self.out / 'owned' / 'b.txt')}"]),
            ("file no longer made", lambda: (self.out / "owned" / "old.txt").write_text("x"),
             [f"extra: {generated.rel(self.out / 'owned' / 'old.txt')}"]),
            ("picture edited by hand", lambda: (self.out / "picture.png").write_bytes(png(4, 2) + b"x"),
             [f"differs: {picture} (not the picture {generated.rel(self.manifest)} lists: edited by hand?)"]),
            ("picture of an older drawing", lambda: self.write_manifest(png(4, 2), SVG + b" "),
             [f"differs: {picture} (rasterised from an older {generated.rel(self.out / 'drawing.svg')})"]),
            ("picture of another size", lambda: [(self.out / "picture.png").write_bytes(png(2, 2)),
                                                 self.write_manifest(png(2, 2), SVG, "2\t2")],
             [f"differs: {picture} (its size is not 4x2)"]),
            ("picture not listed", lambda: self.manifest.write_text("# header\n"),
             [f"differs: {picture} (not listed in {generated.rel(self.manifest)})"]),
            ("missing manifest", lambda: self.manifest.unlink(),
             [f"missing: {generated.rel(self.manifest)}", f"differs: {picture} (not listed in "
              f"{generated.rel(self.manifest)})"]),
        ]
        status, problems = self.check(self.files())
        self.assertEqual((status, problems), (0, []), "the fixture starts up to date")
        for name, spoil, expected in cases:
            with self.subTest(name):
                self.fixture()
                spoil()
                status, problems = self.check(self.files())
                self.assertEqual(status, 1)
                self.assertEqual(problems, ["fake: " + p for p in expected])

    def test_a_changed_generator_is_caught_in_the_drawing_and_its_picture(self):
        status, problems = self.check(self.files(svg=SVG.replace(b"red", b"blue")))
        self.assertEqual(status, 1)
        self.assertEqual(problems, [f"fake: differs: {generated.rel(self.out / 'drawing.svg')}",
                                    f"fake: differs: {generated.rel(self.out / 'picture.png')} (rasterised from "
                                    f"an older {generated.rel(self.out / 'drawing.svg')})"])

    @unittest.skipIf(shutil.which("rsvg-convert") is None, "rsvg-convert is not installed")
    def test_writing_brings_everything_up_to_date_and_removes_what_is_no_longer_made(self):
        (self.out / "owned" / "a.txt").write_text("stale\n")
        (self.out / "owned" / "old.txt").write_text("x")
        self.manifest.unlink()
        with contextlib.redirect_stdout(io.StringIO()):
            self.assertEqual(self.files(svg=SVG.replace(b"red", b"blue")).finish([]), 0)
        self.assertFalse((self.out / "owned" / "old.txt").exists())
        self.assertEqual(generated.png_size((self.out / "picture.png").read_bytes()), (4, 2))
        self.assertEqual(self.check(self.files(svg=SVG.replace(b"red", b"blue"))), (0, []))


if __name__ == "__main__":
    unittest.main()
