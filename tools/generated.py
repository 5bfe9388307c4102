"""The files a content generator writes, and the one way every generator writes or checks them.

A generator first describes every file it makes (its text or its bytes) without touching the
tree, then calls `finish(argv)`:

- without --check it writes the files whose content changed and removes, from the folders it
  owns, the files it no longer makes (a renamed estate's postcard, a dropped stage);
- with --check it writes nothing at all and prints every file that differs, is missing or is
  extra, and returns 1 when there is any; so the test suite tells a committed file that is out of
  date with its sources from one that is current. What the generator would write is held in
  memory, which is the temporary place it is compared from.

Rasterised pictures (`raster`) are checked differently, because rsvg-convert's bytes depend on
its version and on cairo, pango, freetype and the installed fonts: rasterising again to compare
bytes would fail on every machine whose libraries differ from the ones that made the committed
files, and pixels compared with a tolerance still differ a lot wherever a newer pango moves a
glyph by a pixel, so a tolerance loose enough never to fail there would also pass real changes.
What is deterministic is compared exactly instead: the SVG source of each picture (the
generator's output, or a committed drawing). A manifest written with the pictures ties each PNG
to it: per PNG, its size, the SHA-256 of the SVG it was rasterised from and the SHA-256 of the PNG
itself. The check fails for a PNG whose SVG has changed since it was rasterised, whose bytes are
not the ones listed (edited by hand), whose size is not the one the generator asks for, that is
missing, or that the manifest does not list. Rasterising again with another librsvg rewrites the
PNGs and the manifest together and passes. The check runs no rasteriser, so it is quick and
needs no librsvg.
"""

import concurrent.futures
import hashlib
import os
import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(os.path.realpath(__file__)).parent.parent

MANIFEST_HEADER = (
    "# Written by {generator} with each rasterised picture; its --check reads it (tools/generated.py).\n"
    "# picture\twidth\theight\tSHA-256 of the SVG it was rasterised from\tSHA-256 of the PNG\n")


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def png_size(data):
    """(width, height) from a PNG's header, or None when `data` does not begin like a PNG."""
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


class GeneratedFiles:
    """Every file one generator makes, written or checked together by `finish`."""

    def __init__(self, generator, manifest=None):
        self.generator = generator  # the generator's path from the root, for messages
        self.name = Path(generator).stem
        self.manifest = real(manifest) if manifest else None
        self.files = {}  # Path -> bytes
        self.rasters = {}  # PNG Path -> (SVG Path, width, height); None for the SVG's own size
        self.owned = []  # (folder, glob pattern): what is there but not made is extra

    def text(self, path, content):
        self.binary(path, content.encode("utf-8"))

    def binary(self, path, data):
        path = real(path)
        if path in self.files or path in self.rasters:
            raise SystemExit(f"{self.name}: {rel(path)} is written twice")
        self.files[path] = bytes(data)

    def raster(self, png, svg, width=None, height=None):
        """A PNG rasterised from `svg` (a file this generator writes, or a committed drawing)."""
        if self.manifest is None:
            raise SystemExit(f"{self.name}: rasterised pictures need a manifest")
        png = real(png)
        if png in self.files or png in self.rasters:
            raise SystemExit(f"{self.name}: {rel(png)} is written twice")
        self.rasters[png] = (real(svg), width, height)

    def own(self, folder, pattern):
        """Files under `folder` matching `pattern` are all made here: any other one is stale."""
        self.owned.append((real(folder), pattern))

    def finish(self, argv):
        return self._check() if "--check" in argv else self._write()

    # -----------------------------------------------------------------------------------------

    def _extra(self):
        made = set(self.files) | set(self.rasters)
        if self.manifest:
            made.add(self.manifest)
        extra = set()
        for folder, pattern in self.owned:
            if folder.is_dir():
                extra.update(real(f) for f in folder.glob(pattern) if f.is_file() and real(f) not in made)
        return sorted(extra)

    def _svg_bytes(self, svg):
        if svg in self.files:
            return self.files[svg]
        try:
            return svg.read_bytes()
        except OSError as error:
            raise SystemExit(f"{self.name}: cannot read the drawing {rel(svg)}: {error.strerror}")

    def _read_manifest(self):
        """{PNG Path: (width, height, svg hash, png hash)}, and the manifest's unreadable lines."""
        rows, bad = {}, []
        if self.manifest is None or not self.manifest.is_file():
            return rows, bad
        for number, line in enumerate(self.manifest.read_text(encoding="utf-8").splitlines(), start=1):
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 5 or not cells[1].isdigit() or not cells[2].isdigit():
                bad.append(number)
                continue
            rows[real(ROOT / cells[0])] = (int(cells[1]), int(cells[2]), cells[3], cells[4])
        return rows, bad

    def _check(self):
        problems = []
        for path, data in sorted(self.files.items()):
            if not path.is_file():
                problems.append(f"missing: {rel(path)}")
            elif path.read_bytes() != data:
                problems.append(f"differs: {rel(path)}")
        if self.rasters:
            problems += self._check_rasters()
        problems += [f"extra: {rel(path)}" for path in self._extra()]
        for problem in problems:
            print(f"{self.name}: {problem}")
        count = len(self.files) + len(self.rasters)
        if problems:
            print(f"{self.name}: out of date; run {self.generator} "
                  "(or scripts/regenerate.sh) and commit what it writes")
            return 1
        print(f"{self.name}: {files(count)} up to date")
        return 0

    def _check_rasters(self):
        problems = []
        rows, bad = self._read_manifest()
        manifest = rel(self.manifest)
        if not self.manifest.is_file():
            problems.append(f"missing: {manifest}")
        problems += [f"differs: {manifest} (line {n} is not picture, width, height and two hashes)" for n in bad]
        for png, (svg, width, height) in sorted(self.rasters.items()):
            row = rows.pop(png, None)
            if not png.is_file():
                problems.append(f"missing: {rel(png)}")
                continue
            if row is None:
                problems.append(f"differs: {rel(png)} (not listed in {manifest})")
                continue
            data = png.read_bytes()
            listed_w, listed_h, svg_hash, png_hash = row
            size = png_size(data)
            if sha256(data) != png_hash:
                problems.append(f"differs: {rel(png)} (not the picture {manifest} lists: edited by hand?)")
            elif sha256(self._svg_bytes(svg)) != svg_hash:
                problems.append(f"differs: {rel(png)} (rasterised from an older {rel(svg)})")
            elif size != (listed_w, listed_h) or (width is not None and size != (width, height)):
                problems.append(f"differs: {rel(png)} (its size is not {width or listed_w}x{height or listed_h})")
        problems += [f"differs: {manifest} (lists {rel(png)}, which is not made)" for png in sorted(rows)]
        return problems

    def _write(self):
        changed = []
        for path, data in sorted(self.files.items()):
            if write_if_changed(path, data):
                changed.append(path)
        if self.rasters:
            changed += self._write_rasters()
        for path in self._extra():
            print(f"{self.name}: removing {rel(path)}")
            path.unlink()
        for path in changed:
            print(f"{self.name}: wrote {rel(path)}")
        print(f"{self.name}: {files(len(self.files) + len(self.rasters))}, {len(changed)} changed")
        return 0

    def _write_rasters(self):
        if shutil.which("rsvg-convert") is None:
            raise SystemExit(f"{self.name}: rsvg-convert is missing (scripts/install-deps.sh installs librsvg2-bin)")
        items = sorted(self.rasters.items())
        with tempfile.TemporaryDirectory() as work:
            def rasterise(item):
                index, (png, (svg, width, height)) = item
                out = Path(work) / f"{index}.png"
                size = ["--width", str(width), "--height", str(height)] if width is not None else []
                subprocess.run(["rsvg-convert", *size, "--format", "png", "--output", str(out), str(svg)],
                               check=True)
                return out.read_bytes()

            # Each picture is its own rsvg-convert run; running them side by side saves most of the time.
            with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
                pictures = list(pool.map(rasterise, enumerate(items)))
        changed = []
        lines = [MANIFEST_HEADER.format(generator=self.generator)]
        for (png, (svg, _, _)), data in zip(items, pictures):
            if png_size(data) is None:
                raise SystemExit(f"{self.name}: rsvg-convert wrote no PNG for {rel(svg)}")
            width, height = png_size(data)
            lines.append(f"{rel(png)}\t{width}\t{height}\t{sha256(self._svg_bytes(svg))}\t{sha256(data)}\n")
            if write_if_changed(png, data):
                changed.append(png)
        if write_if_changed(self.manifest, "".join(lines).encode("utf-8")):
            changed.append(self.manifest)
        return changed


def files(count):
    return f"{count} file" if count == 1 else f"{count} files"


def real(path):
    """One spelling per file, whichever way a generator built its path."""
    return Path(os.path.realpath(path))


def rel(path):
    return Path(os.path.relpath(real(path), ROOT)).as_posix()


def write_if_changed(path, data):
    path = Path(path)
    if path.is_file() and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    return True
