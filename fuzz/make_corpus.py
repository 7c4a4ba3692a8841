#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: tiny JPEGs (through cjpeg and ImageMagick's convert)
and BMPs of every layout Qt's reader knows (written here byte by byte).

Run from anywhere: python3 fuzz/make_corpus.py. The output is committed; rerun it only
to change the seeds."""

import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JPEG_DIR = os.path.join(HERE, "corpus", "fuzz_jpeg")
BMP_DIR = os.path.join(HERE, "corpus", "fuzz_bmp")


def ppm(width, height):
    """A small colour picture with gradients and an edge, as binary PPM."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            edge = 255 if x > width // 2 else 0
            rows += bytes(((x * 255) // max(1, width - 1), (y * 255) // max(1, height - 1), edge))
    return b"P6 %d %d 255\n" % (width, height) + bytes(rows)


def write_jpegs(tmp):
    source = os.path.join(tmp, "source.ppm")
    with open(source, "wb") as f:
        f.write(ppm(17, 13))
    scans = os.path.join(tmp, "scans.txt")
    with open(scans, "w") as f:
        # Non-interleaved DC scans, then single-coefficient and wide bands (cjpeg's
        # -progressive covers the interleaved script with successive approximation).
        f.write("0: 0 0 0 0;\n1: 0 0 0 0;\n2: 0 0 0 0;\n0: 1 1 0 0;\n0: 2 63 0 1;\n"
                "1: 1 63 0 0;\n2: 1 63 0 0;\n0: 2 63 1 0;\n")
    variants = {
        "baseline.jpg": ["-quality", "75"],
        "grayscale.jpg": ["-grayscale"],
        "progressive.jpg": ["-progressive"],
        "scans.jpg": ["-scans", scans],
        "optimized_restart.jpg": ["-optimize", "-restart", "1B"],
        "arithmetic.jpg": ["-arithmetic"],
        "rgb.jpg": ["-rgb"],
        "444.jpg": ["-sample", "1x1", "-quality", "95"],
        "422.jpg": ["-sample", "2x1"],
    }
    for name, options in variants.items():
        subprocess.run(["cjpeg", *options, "-outfile", os.path.join(JPEG_DIR, name), source], check=True)

    # Adobe CMYK, and the same stream declared YCCK (transform 2 in the APP14 marker).
    cmyk = os.path.join(JPEG_DIR, "cmyk_adobe.jpg")
    subprocess.run(["convert", "-size", "16x16", "gradient:red-blue", "-colorspace", "CMYK",
                    "-quality", "80", cmyk], check=True)
    with open(cmyk, "rb") as f:
        data = bytearray(f.read())
    at = data.find(b"Adobe")
    if at > 0:
        data[at + 11] = 2
        with open(os.path.join(JPEG_DIR, "ycck_adobe.jpg"), "wb") as f:
            f.write(data)


def bmp(name, width, height, bits, pixels, palette=b"", compression=0, masks=b"", info_size=40,
        top_down=False):
    """Writes a BMP with the given info header size (12, 40, 108), palette and data."""
    if info_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", info_size, width, -height if top_down else height, 1, bits,
                           compression, len(pixels), 2835, 2835, len(palette) // (3 if info_size == 12 else 4), 0)
        if info_size == 108:
            info += masks + struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)
            masks = b""
    offset = 14 + len(info) + len(masks) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    with open(os.path.join(BMP_DIR, name), "wb") as f:
        f.write(header + info + masks + palette + pixels)


def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    out = bytearray()
    for y in range(height):
        row = bytearray(value(x, y) for x in range(stride))
        out += row
    return bytes(out)


def write_bmps():
    w, h = 7, 5
    grey16 = b"".join(bytes((i * 17, i * 17, i * 17, 0)) for i in range(16))
    grey256 = b"".join(bytes((i, i, i, 0)) for i in range(256))
    bmp("24bit.bmp", w, h, 24, rows(w, h, 24, lambda x, y: (x * 37 + y * 11) & 0xFF))
    bmp("24bit_top_down.bmp", w, h, 24, rows(w, h, 24, lambda x, y: (x * 5 + y * 70) & 0xFF), top_down=True)
    bmp("32bit.bmp", w, h, 32, rows(w, h, 32, lambda x, y: (x * 9 + y) & 0xFF))
    bmp("8bit.bmp", w, h, 8, rows(w, h, 8, lambda x, y: (x * 30 + y) & 0xFF), palette=grey256)
    bmp("4bit.bmp", w, h, 4, rows(w, h, 4, lambda x, y: (x * 3 + y) & 0xFF), palette=grey16)
    bmp("1bit.bmp", w, h, 1, rows(w, h, 1, lambda x, y: 0xA5 if y % 2 else 0x5A),
        palette=b"\0\0\0\0\xff\xff\xff\0")
    bmp("os2_24bit.bmp", w, h, 24, rows(w, h, 24, lambda x, y: (x + y * 40) & 0xFF), info_size=12)
    rgb565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    bmp("16bit_bitfields.bmp", w, h, 16, rows(w, h, 16, lambda x, y: (x * 77 + y) & 0xFF), compression=3,
        masks=rgb565)
    argb = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    bmp("32bit_alpha_v4.bmp", w, h, 32, rows(w, h, 32, lambda x, y: (x * 50 + y * 3) & 0xFF), compression=3,
        masks=argb, info_size=108)
    # Run-length: runs, an absolute stretch, a delta jump, end of line, end of picture.
    rle8 = bytes((3, 10, 0, 3, 1, 2, 3, 0, 0, 2, 1, 0, 4, 200, 0, 0, 7, 44, 0, 1))
    bmp("rle8.bmp", w, h, 8, rle8, palette=grey256, compression=1)
    rle4 = bytes((4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 1, 5, 0xAB, 0, 0, 0, 1))
    bmp("rle4.bmp", w, h, 4, rle4, palette=grey16, compression=2)
    # A header whose pixel data would pass what 64 bits count (rows of 6214872168 bytes,
    # 2138996092 of them), over a few bytes: the length check must not overflow.
    bmp("32bit_huge_size.bmp", 1553718042, 2138996092, 32, rows(w, h, 32, lambda x, y: (x + y) & 0xFF))


def exif_block(big_endian, first_ifd, ifds):
    """An APP1 marker holding an EXIF block: a TIFF header, then IFDs given as
    (entries, next offset), each entry (tag, type, count, value)."""
    e = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, first_ifd)
    for entries, next_ifd in ifds:
        tiff += struct.pack(e + "H", len(entries))
        for tag, kind, count, value in entries:
            packed = struct.pack(e + "HH", value, 0) if kind == 3 and count == 1 else struct.pack(e + "I", value)
            tiff += struct.pack(e + "HHI", tag, kind, count) + packed
        tiff += struct.pack(e + "I", next_ifd)
    data = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(data) + 2) + data


def write_exif_jpegs():
    """Photos with EXIF orientation blocks, sound and broken, for the orientation path."""
    with open(os.path.join(JPEG_DIR, "baseline.jpg"), "rb") as f:
        jpeg = f.read()
    orientation, exif_ifd = 0x0112, 0x8769
    blocks = {
        "exif_orientation6.jpg": exif_block(False, 8, [([(orientation, 3, 1, 6)], 0)]),
        "exif_orientation5_motorola.jpg": exif_block(True, 8, [([(orientation, 3, 1, 5)], 0)]),
        "exif_looping.jpg": exif_block(False, 8, [([(orientation, 3, 1, 8), (exif_ifd, 4, 1, 8)], 8)]),
        "exif_truncated.jpg": exif_block(False, 8, [([(orientation, 3, 1, 7)], 0)])[:20],
    }
    for name, block in blocks.items():
        if name == "exif_truncated.jpg":  # the marker's length still claims the whole block
            block = block[:2] + struct.pack(">H", len(block) - 2) + block[4:]
        with open(os.path.join(JPEG_DIR, name), "wb") as f:
            f.write(jpeg[:2] + block + jpeg[2:])


def main():
    os.makedirs(JPEG_DIR, exist_ok=True)
    os.makedirs(BMP_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        write_jpegs(tmp)
    write_exif_jpegs()
    write_bmps()


if __name__ == "__main__":
    main()
