"""Loads every embedded TrueType program of a PDF file written by our writer with fontTools.

Usage: check_pdf_fonts.py FILE.pdf
Prints one line per program: "program <object> glyphs <count> mapped <count>" and exits with 1
when a program does not load, a glyph does not decompile, or a cmap entry names a missing glyph.
"""
import io
import re
import sys
import zlib

from fontTools.ttLib import TTFont

data = open(sys.argv[1], "rb").read()
pattern = re.compile(rb"(\d+) 0 obj\r\n<</Filter /FlateDecode /Length (\d+) /Length1 (\d+)\r\n>>\r\nstream\r\n")
failed = False
count = 0
for match in pattern.finditer(data):
    start = match.end()
    packed = data[start:start + int(match.group(2))]
    program = zlib.decompress(packed)
    if len(program) != int(match.group(3)):
        print("program %s wrong length" % match.group(1).decode())
        failed = True
        continue
    font = TTFont(io.BytesIO(program))
    order = font.getGlyphOrder()
    glyf = font["glyf"]
    for name in order:
        glyf[name].expand(glyf)
    mapped = 0
    for table in font["cmap"].tables:
        for code, name in table.cmap.items():
            if name not in glyf:
                print("program %s maps %d to a missing glyph" % (match.group(1).decode(), code))
                failed = True
            mapped += 1
    for tag in font.keys():
        font[tag]  # every table decompiles
    print("program %s glyphs %d mapped %d" % (match.group(1).decode(), len(order), mapped))
    count += 1
print("programs %d" % count)
sys.exit(1 if failed else 0)
