#!/usr/bin/env python3
"""Writes the binary seed files of the fuzz corpora that are generated rather than hand-typed:
small PNG pictures (fuzz/corpus/Png), a two-glyph TrueType font (fuzz/corpus/Font) and short WAV
sounds (fuzz/corpus/Audio). Small on purpose: the fuzzers mutate them, so every byte should be
structure. Run from anywhere; the files are committed with this script. With --check it writes
nothing and names every seed that is out of date; the other seeds of those folders are typed by
hand or kept from findings, so they are none of its business."""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "fuzz", "corpus")
# Keeps the source folder free of compiled-module caches.
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

from generated import GeneratedFiles  # noqa: E402

FILES = GeneratedFiles("tools/make-fuzz-seeds.py")


def write(folder, name, data):
    FILES.binary(os.path.join(ROOT, folder, name), data)


# --- PNG ---------------------------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, interlace=0, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


write("Png", "rgba-1x1.png", png(1, 1, 8, 6, [b"\xff\x00\x00\x80"]))
write("Png", "palette-2x2.png",
      png(2, 2, 2, 3, [b"\x10", b"\x40"], extra=chunk(b"PLTE", b"\x00\x00\x00\xff\xff\xff\x00\x00\xff")
          + chunk(b"tRNS", b"\x00")))
write("Png", "gray16-3x1.png", png(3, 1, 16, 0, [b"\x00\x00\x80\x00\xff\xff"]))
# Adam7 needs at least one pixel in several passes: 3x3 RGB.
write("Png", "interlaced-3x3.png",
      png(3, 3, 8, 2, [bytes(range(9)), bytes(range(9, 18)), bytes(range(18, 27))], interlace=1))

# --- TrueType ----------------------------------------------------------------------------------


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def font():
    units = 1000
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, units, 0, 0,
                       0, 0, 500, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh H hhh hhh hhhh h H", 0x00010000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0,
                       0, 0, 0, 0, 0, 2)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHh", 500, 0, 600, 0)
    # Glyph 0 (.notdef) is empty; glyph 1 a 500 x 700 box of four on-curve points.
    box = struct.pack(">hhhhh", 1, 0, 0, 500, 700) + struct.pack(">HH", 3, 0) + b"\x01" * 4
    box += struct.pack(">hhhh", 0, 500, 0, -500) + struct.pack(">hhhh", 0, 0, 700, 0)
    glyf = box + b"\0" * (len(box) % 2)
    loca = struct.pack(">HHH", 0, 0, len(glyf) // 2)
    # Format 4: 'A' and U+AE40 to the box, then the closing segment.
    ends, starts = [0x41, 0xAE40, 0xFFFF], [0x41, 0xAE40, 0xFFFF]
    deltas = [(1 - 0x41) & 0xFFFF, (1 - 0xAE40) & 0xFFFF, 1]
    segments = len(ends)
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * segments, 0, 2 * segments, 4, 1, 2 * segments - 4)
    sub += struct.pack(">%dH" % segments, *ends) + b"\0\0" + struct.pack(">%dH" % segments, *starts)
    sub += struct.pack(">%dH" % segments, *deltas) + struct.pack(">%dH" % segments, *([0] * segments))
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    family = "Fuzz".encode("utf-16-be")
    name = struct.pack(">HHH", 0, 1, 18) + struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(family), 0) + family
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca,
              b"maxp": maxp, b"name": name}
    count = len(tables)
    out = struct.pack(">IHHHH", 0x00010000, count, 128, 3, count * 16 - 128)
    offset = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        data = tables[tag]
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


write("Font", "two-glyphs.ttf", font())

# --- WAV ---------------------------------------------------------------------------------------


def wav(channels, rate, bits, frames):
    block = channels * bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


write("Audio", "mono-8bit.wav", wav(1, 8000, 8, 16))
write("Audio", "stereo-16bit.wav", wav(2, 22050, 16, 8))

sys.exit(FILES.finish(sys.argv[1:]))
