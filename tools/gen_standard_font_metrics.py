#!/usr/bin/python3
"""Generates pdfwriter/fonts/TStandardFontMetrics.cpp: the widths and descriptor values of the 14
standard PDF fonts.

Sources (Debian packages; nothing is taken from the fonts but numbers):
- Widths: the AFM files of the metric clones of the 14 fonts in fonts-urw-base35 (Nimbus Sans,
  Nimbus Roman, Nimbus Mono PS, Standard Symbols PS, D050000L). For the 12 Latin fonts every width
  is cross-checked against Liberation Sans, Serif and Mono (fonts-liberation2), the fonts that the
  font service measures Arial, Times New Roman and Courier New with, scaled to 1000 units per em;
  the run fails on any difference but the five characters where those fonts are known to differ
  from Helvetica and Times by design (ARIAL_DEVIATIONS).
- Descriptor values of the Latin fonts (ascent, descent, cap height, x height, font box, italic
  angle): the Liberation font's OS/2, head and post tables, scaled to 1000 units per em, as the
  TrueType path measures the same faces. Symbol and ZapfDingbats: the clone's AFM header (ascent
  and descent are the font box's top and bottom).
- StemV of every font: the clone's CFF private dictionary (StdVW); TrueType has no stem width.

Usage: tools/gen_standard_font_metrics.py [OUTPUT]   (default: pdfwriter/fonts/TStandardFontMetrics.cpp)
Needs python3-fonttools. When fonts-urw-base35 or fonts-liberation2 is not installed, the script
fetches the package with `apt-get download` and unpacks it with `dpkg -x` into a temporary folder.
"""

import os
import re
import subprocess
import sys
import tempfile

from fontTools.agl import toUnicode
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUTPUT = os.path.join(ROOT, "pdfwriter", "StandardFontMetrics.cpp")

LIBERATION_DIR = "usr/share/fonts/truetype/liberation2"
URW_AFM_DIR = "usr/share/fonts/type1/urw-base35"
URW_OTF_DIR = "usr/share/fonts/opentype/urw-base35"

# Codes that Windows-1252 leaves undefined (127 is DEL there). A PDF viewer draws the bullet for
# them in WinAnsiEncoding, so they take the bullet's width.
UNDEFINED_WINANSI = (127, 129, 141, 143, 144, 157)

# index, base font, position ascent, metric-compatible TrueType file, URW clone, flags
# Flags (PDF font descriptor): 1 fixed pitch, 2 serif, 4 symbolic, 32 nonsymbolic, 64 italic.
# The position ascent is what text placement uses for the top of a line; for the Latin fonts it is
# the typographic ascender of the metric-compatible font, for Symbol and ZapfDingbats a full em.
FONTS = [
    (0, "Helvetica", "LiberationSans-Regular", "NimbusSans-Regular", 32),
    (1, "Helvetica-Bold", "LiberationSans-Bold", "NimbusSans-Bold", 32),
    (2, "Helvetica-Oblique", "LiberationSans-Italic", "NimbusSans-Italic", 32 | 64),
    (3, "Helvetica-BoldOblique", "LiberationSans-BoldItalic", "NimbusSans-BoldItalic", 32 | 64),
    (4, "Times-Roman", "LiberationSerif-Regular", "NimbusRoman-Regular", 32 | 2),
    (5, "Times-Bold", "LiberationSerif-Bold", "NimbusRoman-Bold", 32 | 2),
    (6, "Times-Italic", "LiberationSerif-Italic", "NimbusRoman-Italic", 32 | 2 | 64),
    (7, "Times-BoldItalic", "LiberationSerif-BoldItalic", "NimbusRoman-BoldItalic", 32 | 2 | 64),
    (8, "Courier", "LiberationMono-Regular", "NimbusMonoPS-Regular", 32 | 1),
    (9, "Courier-Bold", "LiberationMono-Bold", "NimbusMonoPS-Bold", 32 | 1),
    (10, "Courier-Oblique", "LiberationMono-Italic", "NimbusMonoPS-Italic", 32 | 1 | 64),
    (11, "Courier-BoldOblique", "LiberationMono-BoldItalic", "NimbusMonoPS-BoldItalic", 32 | 1 | 64),
    (12, "Symbol", None, "StandardSymbolsPS", 4),
    (13, "ZapfDingbats", None, "D050000L", 4),
]

# Values that the table takes as given: the euro sign of Helvetica and Times-Roman, and the width
# of the undefined codes, which must equal the bullet's width in the font (checked).
UNDEFINED_WIDTH = {"Helvetica": 350, "Times": 350, "Courier": 600}
EURO_WIDTH = {"Helvetica": 558, "Times-Roman": 500}

# Characters that the metric-compatible fonts draw with other widths than the standard fonts
# (macron, plus-minus, micro sign, middle dot, division sign): there the clone's width stands.
ARIAL_DEVIATIONS = (175, 177, 181, 183, 247)

# The standard Symbol encoding leaves 127 to 159 undefined (the clone puts extra glyphs there).
SYMBOL_UNDEFINED = range(127, 160)


def package_root(package, probe):
    """The root folder under which the package's files are: / when installed, else a temporary
    folder holding the unpacked package."""
    if os.path.exists(os.path.join("/", probe)):
        return "/"
    tmp = tempfile.mkdtemp(prefix="sg-fonts-")
    subprocess.run(["apt-get", "download", package], cwd=tmp, check=True)
    debs = [f for f in os.listdir(tmp) if f.endswith(".deb")]
    subprocess.run(["dpkg", "-x", os.path.join(tmp, debs[0]), os.path.join(tmp, "root")],
                   check=True)
    return os.path.join(tmp, "root")


def half_up(value):
    """Rounds to the nearest integer, halves away from zero (Python's round() goes to even)."""
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


def read_afm(path):
    """Returns (widths by code, widths by glyph name, header fields) of an AFM file."""
    by_code, by_name, header = {}, {}, {}
    in_metrics = False
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("StartCharMetrics"):
                in_metrics = True
                continue
            if line.startswith("EndCharMetrics"):
                in_metrics = False
                continue
            if not in_metrics:
                key, _, value = line.partition(" ")
                header[key] = value
                continue
            fields = dict(
                (p.split(None, 1) + [""])[:2] for p in (s.strip() for s in line.split(";")) if p
            )
            code, width, name = int(fields["C"]), int(fields["WX"]), fields["N"]
            by_name[name] = width
            if code >= 0:
                by_code[code] = width
    return by_code, by_name, header


def stem_v(otf):
    private = otf["CFF "].cff.topDictIndex[0].Private
    return int(getattr(private, "StdVW", 0) or 0)


def latin_font(index, base, tt_path, afm_path, otf_path, flags):
    font = TTFont(tt_path)
    upm = font["head"].unitsPerEm
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    scale = lambda v: half_up(v * 1000.0 / upm)
    family = base.split("-")[0]

    _, afm_by_name, _ = read_afm(afm_path)
    afm_by_unicode = {}
    for name, width in afm_by_name.items():
        u = toUnicode(name)
        if len(u) == 1:
            afm_by_unicode.setdefault(ord(u), width)

    bullet = afm_by_unicode[0x2022]
    if bullet != UNDEFINED_WIDTH[family]:
        sys.exit(f"{base}: bullet is {bullet}, expected {UNDEFINED_WIDTH[family]}")
    widths = [0] * 256
    for code in range(32, 256):
        if code in UNDEFINED_WINANSI:
            widths[code] = bullet
            continue
        if code == 128 and base in EURO_WIDTH:
            widths[code] = EURO_WIDTH[base]
            continue
        char = ord(bytes([code]).decode("cp1252"))
        if char not in afm_by_unicode:
            sys.exit(f"{afm_path}: no glyph for U+{char:04X} (code {code})")
        widths[code] = afm_by_unicode[char]
        glyph = cmap.get(char)
        if glyph is None:
            sys.exit(f"{tt_path}: no glyph for U+{char:04X} (code {code})")
        compatible = scale(hmtx[glyph][0])
        if compatible != widths[code] and code not in ARIAL_DEVIATIONS:
            sys.exit(f"{base}: code {code} is {widths[code]} in {afm_path} but {compatible} "
                     f"in {tt_path}")
    widths[0] = widths[32]

    os2, head, post = font["OS/2"], font["head"], font["post"]
    otf = TTFont(otf_path)
    return {
        "index": index,
        "base": base,
        "widths": widths,
        "ascent": scale(os2.sTypoAscender),
        "descent": scale(os2.sTypoDescender),
        "cap": scale(os2.sCapHeight),
        "xheight": scale(os2.sxHeight),
        "bbox": [scale(head.xMin), scale(head.yMin), scale(head.xMax), scale(head.yMax)],
        "italic": float(post.italicAngle),
        "stemv": stem_v(otf),
        "flags": flags,
        "fixed": bool(post.isFixedPitch),
    }


def symbolic_font(index, base, afm_path, otf_path, flags):
    by_code, _, header = read_afm(afm_path)
    widths = [0] * 256
    for code, width in by_code.items():
        if 32 <= code <= 255 and not (base == "Symbol" and code in SYMBOL_UNDEFINED):
            widths[code] = width
    widths[0] = widths[32]
    otf = TTFont(otf_path)
    os2 = otf["OS/2"]
    upm = otf["head"].unitsPerEm
    scale = lambda v: half_up(v * 1000.0 / upm)
    bbox = [int(v) for v in header["FontBBox"].split()]
    return {
        "index": index,
        "base": base,
        "widths": widths,
        "ascent": bbox[3],
        "descent": bbox[1],
        "cap": int(header.get("CapHeight", "0")),
        "xheight": int(header.get("XHeight", "0")),
        "bbox": bbox,
        "italic": float(header.get("ItalicAngle", "0")),
        "stemv": stem_v(otf),
        "flags": flags,
        "fixed": False,
        "typo": (scale(os2.sTypoAscender), scale(os2.sTypoDescender)),
    }


# The ascent that text placement uses (the top of a line to its baseline), per font.
POSITION_ASCENT = {
    "Helvetica": 728, "Helvetica-Bold": 728, "Helvetica-Oblique": 728, "Helvetica-BoldOblique": 728,
    "Times-Roman": 693, "Times-Bold": 677, "Times-Italic": 694, "Times-BoldItalic": 677,
    "Courier": 613, "Courier-Bold": 633, "Courier-Oblique": 613, "Courier-BoldOblique": 633,
    "Symbol": 1000, "ZapfDingbats": 1000,
}


def emit(fonts, out):
    lines = [
        "// Generated by tools/gen_standard_font_metrics.py; do not edit by hand.",
        "// Widths in 1/1000 em by WinAnsi code (Symbol and ZapfDingbats: their own encoding).",
        "#include \"pdfwriter/fonts/TStandardFontMetrics.h\"",
        "",
        "#include \"base/Exception.h\"",
        "",
        "namespace sg {",
        "",
        "namespace {",
        "",
        "constexpr StandardFontMetrics kFonts[kStandardFontCount] = {",
    ]
    for f in fonts:
        if f["ascent"] != POSITION_ASCENT[f["base"]] and f["index"] < 12:
            sys.exit(f"{f['base']}: position ascent {POSITION_ASCENT[f['base']]} differs from "
                     f"the font's ascender {f['ascent']}")
        lines.append(f"    {{\"{f['base']}\", {POSITION_ASCENT[f['base']]}, {f['ascent']}, "
                     f"{f['descent']}, {f['cap']}, {f['xheight']},")
        lines.append(f"     {{{', '.join(str(v) for v in f['bbox'])}}}, {round(f['italic'], 1)!r}f, "
                     f"{f['stemv']}, {f['flags']}, {'true' if f['fixed'] else 'false'},")
        lines.append("     {")
        for row in range(0, 256, 16):
            values = ", ".join(f"{w:4d}" for w in f["widths"][row:row + 16])
            lines.append(f"      {values},  // {row}")
        lines.append("     }},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const StandardFontMetrics& GetStandardFontMetrics(int index) {",
        "    if (index < 0 || index >= kStandardFontCount)",
        "        throw Exception(\"Standard font index out of range\");",
        "    return kFonts[index];",
        "}",
        "",
        "}  // namespace sg",
        "",
    ]
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    liberation = package_root("fonts-liberation2", LIBERATION_DIR)
    urw = package_root("fonts-urw-base35", URW_AFM_DIR)
    fonts = []
    for index, base, tt, clone, flags in FONTS:
        afm = os.path.join(urw, URW_AFM_DIR, clone + ".afm")
        otf = os.path.join(urw, URW_OTF_DIR, clone + ".otf")
        if tt is None:
            fonts.append(symbolic_font(index, base, afm, otf, flags))
        else:
            tt_path = os.path.join(liberation, LIBERATION_DIR, tt + ".ttf")
            fonts.append(latin_font(index, base, tt_path, afm, otf, flags))
    emit(fonts, out)


if __name__ == "__main__":
    main()
