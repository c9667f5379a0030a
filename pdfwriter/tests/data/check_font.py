#!/usr/bin/python3
"""Independent check of a TrueType file written by our subset writers, with fontTools.

usage: check_font.py FONT [SOURCE HEXCODE...]

Loads every table with checksum verification, checks the directory (sorted, 4-byte aligned) and
the whole-file checksum, and prints line by line what the tests compare:
  tables TAG,TAG,...        numGlyphs N               order NAME NAME ...
  cmap P/E CODE:GID ...     empty GID ...             name ID TEXT
  char CODE SUBSETGID SOURCEGID same|differs|missing  (outline and advance against SOURCE)
"""
import struct
import sys

from fontTools.ttLib import TTFont


def directory_checks(path):
    data = open(path, "rb").read()
    num = struct.unpack(">H", data[4:6])[0]
    tags, ok = [], True
    for i in range(num):
        tag, _, offset, _ = struct.unpack(">4sLLL", data[12 + 16 * i:28 + 16 * i])
        tags.append(tag)
        ok = ok and offset % 4 == 0
    print("directory", "sorted" if tags == sorted(tags) else "unsorted", "aligned" if ok else "unaligned")
    padded = data + b"\0" * (-len(data) % 4)
    total = sum(struct.unpack(">%dL" % (len(padded) // 4), padded)) & 0xFFFFFFFF
    print("adjustment", "ok" if total == 0xB1B0AFBA else "bad")


def outline(font, gid):
    glyf = font["glyf"]
    name = font.getGlyphOrder()[gid]
    g = glyf[name]
    if g.numberOfContours == 0:
        return ()
    coords, ends, flags = g.getCoordinates(glyf)
    return (tuple(coords), tuple(ends), tuple(flags), font["hmtx"][name][0])


def best_cmap(font):
    for p, e in ((3, 1), (3, 0)):
        t = font["cmap"].getcmap(p, e)
        if t is not None:
            return t.cmap
    return {}


def main():
    font = TTFont(sys.argv[1], checkChecksums=2)
    for tag in font.keys():
        if tag != "GlyphOrder":
            font[tag]
    directory_checks(sys.argv[1])
    print("tables", ",".join(sorted(t for t in font.keys() if t != "GlyphOrder")))
    print("numGlyphs", font["maxp"].numGlyphs)
    order = font.getGlyphOrder()
    print("order", " ".join(order))
    for t in font["cmap"].tables:
        pairs = sorted((code, font.getGlyphID(name)) for code, name in t.cmap.items())
        print("cmap %d/%d" % (t.platformID, t.platEncID), " ".join("%d:%d" % p for p in pairs))
    glyf = font["glyf"]
    print("empty", " ".join(str(i) for i, n in enumerate(order) if glyf[n].numberOfContours == 0))
    if "name" in font:
        for rec in font["name"].names:
            if rec.platformID == 3 and rec.nameID in (1, 2, 3, 4, 6):
                print("name", rec.nameID, rec.toUnicode())
    if len(sys.argv) > 2:
        source = TTFont(sys.argv[2])
        src_map, sub_map = best_cmap(source), best_cmap(font)
        for hexcode in sys.argv[3:]:
            code = int(hexcode, 16)
            if code not in sub_map or code not in src_map:
                print("char", code, "missing")
                continue
            a, b = font.getGlyphID(sub_map[code]), source.getGlyphID(src_map[code])
            print("char", code, a, b, "same" if outline(font, a) == outline(source, b) else "differs")


main()
