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


def dots(count):
    """Picture data of count bytes holding what text must never take from it: line ends, a form
    feed, escapes that would switch the pitch, double width and condensed print, DOS letters."""
    pattern = (b"\x1bW\x01\x0f\r\n\x0c\x0e\x1bM\x1b!\x38\x1b" + bytes(range(0x80, 0x100, 7))
               + b"\x12\x1b-\x01\x00\x7f")
    return (pattern * (count // len(pattern) + 1))[:count]


def epson_image(m, columns, bytes_per_column):
    return ESC + b"*" + bytes([m, columns % 256, columns // 256]) + dots(columns * bytes_per_column)


def text850(s):
    return s.encode("cp850")


# An invoice in code page 850 with Epson codes as a DOS invoicing program prints it: a logo of
# two bands on every page, one at 60 dots an inch (ESC * 0), one at 120 (ESC * 33, three bytes a
# column), each two inches wide, the firm's name after the second band (where the "Provozovna"
# below it begins); items and totals, whose amounts end in one column. Two pages.
def logo():
    return (ESC + b"3\x18" + epson_image(0, 120, 1) + CRLF
            + epson_image(33, 240, 3) + text850("Kovovýroba Jihlava") + CRLF + ESC + b"2")


items = [("Matice M8 pozinková", 100, "2,50", "250,00"), ("Sroub M8x40", 200, "3,10", "620,00"),
         ("Podlozka 8", 300, "0,45", "135,00"), ("Úhelník 40x40", 12, "18,90", "226,80")]
rows = b""
for i in range(24):
    name, count, price, total = items[i % len(items)]
    rows += text850(f"{i + 1:3d} {name:<30}{count:8d} ks{price:>12}{total:>16}") + CRLF
invoice = (ESC + b"@" + logo() + CRLF + text850("FAKTURA 2024/0117              Zákazník: Hotel Lípa") + CRLF
           + text850(" " * 20 + "Provozovna Brno") + CRLF + CRLF + rows + b"\x0c"
           + logo() + CRLF + text850("Strana 2") + CRLF + CRLF
           + text850(f"{'Cena bez DPH ':.<55}{' 1231,80':.>16}") + CRLF
           + text850(f"{'DPH 21 % ':.<55}{' 258,68':.>16}") + CRLF
           + text850(f"{'CELKEM K ÚHRADE ':.<55}{' 1490,48':.>16}") + CRLF + b"\x0c")

# Code page 852 with HP PCL: a raster logo (resolution, start, rows of data in the combined form
# and the short one, end), a character download and transparent data, each holding line ends, a
# form feed and escapes; then the text of one page.
raster = ESC + b"*t150R" + ESC + b"*r1A"
for row in range(8):
    raster += ESC + b"*b0m24W" + dots(24) if row % 2 else ESC + b"*b24W" + dots(24)
raster += ESC + b"*rB"
pcl_logo = (ESC + b"E" + raster + ESC + b"(s18W" + dots(18) + ESC + b"&p6X" + dots(6)
            + b"DODAC\xd6 LIST 17" + CRLF + b"Polo\xa7ka             Mno\xa7stv\xa1" + CRLF
            + b"\xe6roub M8                 200" + CRLF)

def expand(line, stops):
    """A text line with its tabs moved to the stops, as a printer moves them (tab stops of ESC D,
    or every eight characters); a tab past the last stop moves nothing."""
    out = ""
    for piece_index, piece in enumerate(line.split("\t")):
        if piece_index:
            nxt = [s for s in stops if s > len(out)]
            if nxt:
                out = out.ljust(nxt[0])
        out += piece
    return out


def escp_document(pages, stops):
    """The plain text the pages (lists of lines with tabs) show on paper, as a layout: pages apart
    by a form feed, lines apart by a line end."""
    return "\f".join("".join(expand(line, stops).rstrip() + "\n" for line in page) for page in pages)


# A German invoice as a DOS invoicing program in code page 850 prints it on an Epson printer:
# initialize, tab stops at columns 4, 10 (a line feed as their byte), 40, 50 and 62, the
# columns apart by tabs (the numbers right-aligned in their fields), bold headings, umlauts; the
# set-up again at the top of the second page, and blank lines past the end of the text.
german_stops = [4, 10, 40, 50, 62]
german_setup = ESC + b"@" + ESC + b"D" + bytes(german_stops) + b"\0" + ESC + b"P" + ESC + b"2"
german_items = [("47110", "Schrauben M6 verzinkt", 100, 0.12), ("47120", "Muttern M6", 100, 0.08),
                ("51003", "Unterlegscheiben 6,4", 250, 0.03), ("62210", "Dübel 8 mm", 50, 0.15),
                ("70045", "Winkel 40x40 gelocht", 12, 1.95), ("80001", "Türbänder Stahl", 4, 7.80)]


def german_money(value):
    return f"{value:.2f}".replace(".", ",")


def german_row(n):
    number, name, count, price = german_items[n % len(german_items)]
    return (f"{n + 1}\t{number}\t{name}\t{count:>5}\t{german_money(price):>8}"
            f"\t{german_money(count * price):>10}")


german_head = ["\x1bEMüller & Söhne GmbH\x1bF", "Hauptstraße 12, 80331 München", "",
               "\x1bERECHNUNG Nr. 4711\x1bF", "Datum: 14.03.1994\tKunde: Bäckerei Öztürk", "",
               "Pos\tArt\tBezeichnung\tMenge\tPreis\tBetrag", ""]
german_page1 = german_head + [german_row(n) for n in range(40)]
german_sum = sum(german_items[n % len(german_items)][2] * german_items[n % len(german_items)][3]
                 for n in range(52))
german_page2 = (["\x1bEMüller & Söhne GmbH\x1bF\tSeite 2", ""] + [german_row(n) for n in range(40, 52)]
                + ["", f"Summe netto\t\t\t{german_money(german_sum):>10}",
                   f"MwSt. 15 %\t\t\t{german_money(german_sum * 0.15):>10}",
                   f"\x1bEGesamtbetrag DM\t\t\t{german_money(german_sum * 1.15):>10}\x1bF", "",
                   "Zahlbar innerhalb 14 Tagen ohne Abzug.", "Vielen Dank für Ihren Auftrag!"])


def dos_lines(lines, codepage):
    return b"".join(line.encode(codepage) + CRLF for line in lines)


german = (german_setup + dos_lines(german_page1, "cp850") + b"\x0c" + german_setup
          + dos_lines(german_page2, "cp850") + CRLF * 70)


def without_codes(lines):
    return [line.replace("\x1bE", "").replace("\x1bF", "") for line in lines]


# An ESC/P2 job as a Windows-era driver of a 24-pin or ink-jet printer writes it, in code page
# 852: initialize, graphics mode, unit, page length (FF CR as its bytes), page format (an escape
# among them), the first line's place (an escape), MicroWeave, a character table, horizontal
# position, no score, draft, Roman, 10 pitch, 1/6 inch; then the text with tabs at every eight
# characters, a form feed and the reset that ends the job.
def ext(letter, *data):
    return ESC + b"(" + letter + bytes([len(data) % 256, len(data) // 256]) + bytes(data)


escp2_setup = (ESC + b"@" + ext(b"G", 1) + ext(b"U", 10) + ext(b"C", 0x0c, 0x0d)
               + ext(b"c", 0x1b, 0x00, 0x0c, 0x0d) + ext(b"V", 0x1b, 0x00) + ext(b"i", 0) + ext(b"t", 1, 3, 0)
               + ext(b"$", 0, 0, 0, 0) + ext(b"-", 1, 1, 0) + ESC + b"x\x00" + ESC + b"k\x00" + ESC + b"P"
               + ESC + b"2")
escp2_lines = ["DODACÍ LIST č. 2026/88", "Odběratel: Železářství Řehák, Třebíč", "",
               "Kód\tZboží\t\t\t\tKusů\tCena", "1041\tKladivo 500 g\t\t\t2\t189,00",
               "2207\tŠroubovák plochý\t\t5\t64,50", "3310\tKleště kombinované\t\t1\t245,00",
               "", "Převzal:\t\tDne:"]
escp2 = escp2_setup + dos_lines(escp2_lines, "cp852") + b"\x0c" + ESC + b"@"


(here / "PCL852.PRN").write_bytes(pcl)
(here / "LOGO850.PRN").write_bytes(invoice)
(here / "RASTER852.PRN").write_bytes(pcl_logo)
(here / "EPSON895.PRN").write_bytes(epson)
(here / "TEXT1250.TXT").write_bytes(win)


# A PCL 5 job as a Windows printer driver writes it, in code page 852: a PJL header, the page
# set-up in combined commands, a soft font downloaded (its header and characters holding line
# ends, form feeds and escapes), a frame drawn in HP-GL/2, a raster logo, a macro defined and
# never called, and the text placed by the cursor: in PCL units, in rows and columns, in
# decipoints and relative to where it is; the rows of a table flow by line ends from a first row
# placed at the left edge of the logical page, where a carriage return takes them. A form feed, a reset and the PJL end of the job close it.
def pcl_at(x, y):
    return ESC + b"*p%dx%dY" % (x, y)


def text852(s):
    return s.encode("cp852")


uel = ESC + b"%-12345X"
font_header = (bytes([0, 64, 0, 1, 0, 0]) + bytes([0x0D, 0x0A, 0x00, 0x1B, 0x00, 0x32, 0x00, 0x00])
               + bytes([0x01, 0x0C, 0x00, 0x78, 0x00, 0xC8, 0x00, 0x64]) + bytes(16)
               + b"SPOOLGATE TEST \x1b" + bytes(10))
character = bytes([4, 0, 14, 1, 0, 0, 0, 2, 0, 0x1B, 0, 8, 0, 0x0C]) + bytes([0x0D, 0x0A, 0xFF, 0x1B] * 4)
pcl5 = (uel + b"@PJL JOB NAME=\"Faktura 2024/0117\"\r\n@PJL SET RESOLUTION=300\r\n@PJL SET ECONOMODE=OFF\r\n"
        + b"@PJL ENTER LANGUAGE=PCL\r\n"
        + ESC + b"E" + ESC + b"&l1x26a8c0o0e66F" + ESC + b"&u300D" + ESC + b"*r0F" + ESC + b"*t300R"
        + ESC + b"*c20D" + ESC + b")s64W" + font_header
        + ESC + b"*c65E" + ESC + b"(s30W" + character + ESC + b"*c66E" + ESC + b"(s30W" + character
        + ESC + b"*c20d5F" + ESC + b"(17U" + ESC + b"(s0p10h12v0s0b4099T"
        + ESC + b"%1B" + b"IN;SP1;PW0.3;PU100,100;PD7900,100,7900,1200,100,1200,100,100;\r\nLBRAMECEK\x03;\r\n"
        + ESC + b"%1A"
        + pcl_at(1800, 150) + ESC + b"*t150R" + ESC + b"*r1A"
        + b"".join(ESC + b"*b0m6W" + dots(6) for _ in range(8)) + ESC + b"*rB"
        + ESC + b"&f5y0X" + pcl_at(1800, 3300) + b"KOPIE" + ESC + b"&f1X"
        + pcl_at(150, 300) + text852("FAKTURA - DAŇOVÝ DOKLAD č. 2024/0117")
        + pcl_at(1500, 200) + text852("Datum: 17.01.2024")
        + ESC + b"&a8r5C" + text852("Dodavatel: Kovovýroba Jihlava s.r.o.")
        + ESC + b"&a360h1080V" + text852("IČO: 25123456  DIČ: CZ25123456")
        + ESC + b"&a+2R" + ESC + b"&a5C" + text852("Odběratel: Hotel Lípa, Brno")
        + pcl_at(0, 700) + text852("Položka                      Množství     Cena") + CRLF
        + text852("Matice M8 pozinková               100   250,00") + CRLF
        + text852("Úhelník 40x40                      12   226,80") + CRLF
        + text852("CELKEM K ÚHRADĚ                         476,80") + CRLF
        + pcl_at(150, 3300) + text852("Strana 1/1")
        + b"\x0c" + ESC + b"E" + uel + b"@PJL EOJ NAME=\"Faktura 2024/0117\"\r\n" + uel)

(here / "PJLPCL5.PRN").write_bytes(pcl5)
(here / "GERMAN850.PRN").write_bytes(german)
(here / "GERMAN850.txt").write_text(escp_document([without_codes(german_page1), without_codes(german_page2)],
                                                  german_stops), encoding="utf-8")
(here / "ESCP2852.PRN").write_bytes(escp2)
(here / "ESCP2852.txt").write_text(escp_document([escp2_lines], list(range(8, 200, 8))), encoding="utf-8")
