#!/usr/bin/env python3
"""Writes the small seed files of the PNG, zip and translation targets into
fuzz/corpus/. Seeds are committed; run this again only to change them."""
import io
import os
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


# One of each decoding road: RGBA, palette with tRNS, 16-bit grey with tRNS.
put("fuzz_png", "rgba_2x2.png", png(2, 2, 8, 6, [bytes([255, 0, 0, 255, 0, 255, 0, 128])] * 2))
put("fuzz_png", "palette_trns.png",
    png(3, 1, 2, 3, [bytes([0b00011000])], chunk(b"PLTE", bytes([0, 0, 0, 255, 255, 255, 9, 99, 200]))
        + chunk(b"tRNS", bytes([0, 255]))))
put("fuzz_png", "grey16_trns.png", png(1, 2, 16, 0, [b"\x12\x34", b"\xff\xff"], chunk(b"tRNS", b"\xff\xff")))


def zip_bytes(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()


sprite = open(os.path.join(ROOT, "fuzz_png", "rgba_2x2.png"), "rb").read()
put("fuzz_zip_walk", "stored_deflate.zip", zip_bytes([
    ("tiles/", b"", zipfile.ZIP_STORED),
    ("tiles/grass.png", sprite, zipfile.ZIP_STORED),
    ("texts.json", b'{"A": {"text": "aaaa aaaa aaaa"}}', zipfile.ZIP_DEFLATED),
]))
put("fuzz_zip_walk", "bzip2_lzma.zip", zip_bytes([
    ("b.txt", b"bzip2 " * 8, zipfile.ZIP_BZIP2),
    ("l.txt", b"lzma " * 8, zipfile.ZIP_LZMA),
]))

# Translation files: one file with references, and all four parts (two files,
# one in a sub-folder, a name) cut at NUL bytes.
put("fuzz_locale", "references.json",
    b'{"UI_Text_Title": {"text": "|(Name_text), day |(Day_text)"}, "Name": {"text": "Tumkins"},'
    b' "Day": {"text": "#day_number#", "tip": "|(Missing) |(Name_text)"}}')
put("fuzz_locale", "four_parts.bin",
    b'{"A": {"x": "1 |(B_y)"}}\0\xef\xbb\xbf{"B": {"y": "2 |(C_z)"}, "A": {"w": "|(A_x"}}\0'
    b'{"C": {"z": "\\u00e9t\\u00e9"}, "D": []}\0  Fran\xc3\xa7ais \n')
