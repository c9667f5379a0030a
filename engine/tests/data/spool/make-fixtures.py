#!/usr/bin/env python3
"""Writes the small print files that the end-to-end print tests use, as DOS programs write them."""
import pathlib

here = pathlib.Path(__file__).parent
ESC = b"\x1b"
CRLF = b"\r\n"


def frame(top_left, horizontal, top_right, vertical, bottom_left, bottom_right, width, rows):
    """A box of width characters around the given rows (bytes, padded to fit)."""
    out = [top_left + horizontal * (width - 2) + top_right]
    for row in rows:
        out.append(vertical + row.ljust(width - 2) + vertical)
    out.append(bottom_left + horizontal * (width - 2) + bottom_right)
    return CRLF.join(out) + CRLF


# Code page 852 with HP PCL: reset, 12 characters per inch, 6 lines per inch, bold, italic,
# underline, a 20 mm left margin, a double-line frame, a form feed and a page at 8 lines per inch.
pcl = (ESC + b"E" + ESC + b"(s12H" + ESC + b"&l6D" + CRLF
       + ESC + b"(s3BSESTAVA SKLADU" + ESC + b"(s0B" + CRLF
       + ESC + b"(s1Skurz\xa1va" + ESC + b"(s0S " + ESC + b"&d0Dpodtr\xa7en\x82" + ESC + b"&d3D" + CRLF
       + b"Polo\xa7ka             Mno\xa7stv\xa1" + CRLF
       + b"\xe6roub M8                 200" + CRLF
       + ESC + b"#LM20#"
       + frame(b"\xc9", b"\xcd", b"\xbb", b"\xba", b"\xc8", b"\xbc", 30,
               [b" R\xb5MOVAN\xed TEXT", b" druh\xec \xfd\xa0dek"])
       + b"\x0c" + ESC + b"&l8D"
       + b"Strana dv\xd8" + CRLF + b"osm \xfd\xa0dk\x85 na palec" + CRLF)

# Code page 895 with Epson codes: bold, italic, underline, condensed, double width, 1/8 and 1/6
# inch line spacing, a single-line frame and a form feed.
epson = (ESC + b"@" + ESC + b"M" + ESC + b"EP\x9e\x8bJEMKA" + ESC + b"F" + CRLF
         + ESC + b"4\x87e\xa8tina" + ESC + b"5 " + ESC + b"-\x01podtr\x91en\x82" + ESC + b"-\x00" + CRLF
         + b"\x0fkondenzovan\x82 p\xa1smo\x12" + CRLF
         + ESC + b"W\x01DVOJIT\x8f" + ESC + b"W\x00" + CRLF
         + ESC + b"0"
         + frame(b"\xda", b"\xc4", b"\xbf", b"\xb3", b"\xc0", b"\xd9", 30,
                 [b" \x80\x8fSTKA           K\x80", b" p\xa9\xa1jem         1250"])
         + ESC + b"2" + b"Konec str\xa0nky" + CRLF + b"\x0c"
         + b"Druh\xa0 strana" + CRLF)

# Code page 1250, plain text: columns and three pages.
win = (b"Faktura \xe8. 17" + CRLF
       + b"Zbo\x9e\xed               Cena" + CRLF
       + b"\xc8erven\xe1 barva        125" + CRLF
       + b"\x0cStrana 2" + CRLF + b"\x0cStrana 3: \x8a\x9d\xe1stn\xfd konec" + CRLF)

(here / "PCL852.PRN").write_bytes(pcl)
(here / "EPSON895.PRN").write_bytes(epson)
(here / "TEXT1250.TXT").write_bytes(win)
