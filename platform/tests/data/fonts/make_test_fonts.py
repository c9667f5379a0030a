#!/usr/bin/python3
"""Builds the tiny fixture fonts of the font service's tests (needs python3-fonttools).

- SpoolgateTestSans-Regular.ttf, SpoolgateTestSans-Italic.ttf: family "Spoolgate Test Sans",
  TrueType outlines, no bold face; round numbers in every metric the service reads.
- SpoolgateTestBare-Regular.ttf: family "Spoolgate Test Bare", TrueType without an OS/2 table.
- SpoolgateTestCff-Regular.otf: family "Spoolgate Test CFF", CFF outlines only.

Run it in this folder; the fonts are checked in, so it is only needed to change them.
"""

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

GLYPHS = [".notdef", "space", "A", "a"]
CMAP = {0x20: "space", 0x41: "A", 0x61: "a"}
ADVANCES = {".notdef": 500, "space": 250, "A": 600, "a": 400}


def box(pen, left, bottom, right, top):
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()


def draw(pen, name):
    if name == "A":
        box(pen, 50, 0, 550, 700)
    elif name == "a":
        box(pen, 40, 0, 360, 500)
    elif name == ".notdef":
        box(pen, 50, 0, 450, 700)


def metrics():
    bounds = {".notdef": 50, "space": 0, "A": 50, "a": 40}
    return {g: (ADVANCES[g], bounds[g]) for g in GLYPHS}


def truetype(path, family, style, italic, with_os2=True):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    glyphs = {}
    for name in GLYPHS:
        pen = TTGlyphPen(None)
        draw(pen, name)
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics())
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=100)
    fb.setupNameTable({"familyName": family, "styleName": style})
    if with_os2:
        fb.setupOS2(
            usWinAscent=800, usWinDescent=200, sTypoAscender=750, sTypoDescender=-250,
            sTypoLineGap=0, xAvgCharWidth=500, sxHeight=500, sCapHeight=700,
            yStrikeoutSize=50, yStrikeoutPosition=300, usWeightClass=400,
            fsSelection=0x01 if italic else 0x40, ulCodePageRange1=0b11, version=4)
    fb.setupPost(italicAngle=-10 if italic else 0, underlinePosition=-100,
                 underlineThickness=50)
    fb.setupHead(unitsPerEm=1000, macStyle=0x02 if italic else 0)
    fb.save(path)


def cff(path, family):
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    charstrings = {}
    for name in GLYPHS:
        pen = T2CharStringPen(ADVANCES[name], None)
        draw(pen, name)
        charstrings[name] = pen.getCharString()
    fb.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    fb.setupHorizontalMetrics(metrics())
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWinAscent=800, usWinDescent=200, xAvgCharWidth=500)
    fb.setupPost()
    fb.save(path)


truetype("SpoolgateTestSans-Regular.ttf", "Spoolgate Test Sans", "Regular", False)
truetype("SpoolgateTestSans-Italic.ttf", "Spoolgate Test Sans", "Italic", True)
truetype("SpoolgateTestBare-Regular.ttf", "Spoolgate Test Bare", "Regular", False, with_os2=False)
cff("SpoolgateTestCff-Regular.otf", "Spoolgate Test CFF")
