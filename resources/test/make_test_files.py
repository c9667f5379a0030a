#!/usr/bin/env python3
"""Writes the monitor's test-print files (code page 852 text with HP PCL codes) and the test
picture. Run it in this folder after changing a text; the outputs are checked in."""
import struct
import zlib

ESC = "\x1b"
RESET = ESC + "E"
CPI = {10: ESC + "(s10H", 12: ESC + "(s12H", 15: ESC + "(s15H", 17: ESC + "(s17H", 20: ESC + "(s20H"}
BOLD, BOLD_OFF = ESC + "(s3B", ESC + "(s0B"
UNDER, UNDER_OFF = ESC + "&d0D", ESC + "&d3D"


def write(name, text):
    with open(name, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp852"))


def frame(title, lines, width=60):
    out = ["╔" + "═" * width + "╗", "║" + title.center(width) + "║", "╠" + "═" * width + "╣"]
    out += ["║" + line.ljust(width) + "║" for line in lines]
    out.append("╚" + "═" * width + "╝")
    return "\n".join(out) + "\n"


def basic():
    text = RESET + BOLD + "ZKUŠEBNÍ TISK SPOOLGATE - rozměry stránky a písmo" + BOLD_OFF + "\n\n"
    text += frame("Tabulka se znaky pro kreslení rámečků",
                  [" Příliš žluťoučký kůň úpěl ďábelské ódy.", " PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY."])
    text += "\n"
    for cpi, code in CPI.items():
        text += code + f"{cpi} znaků na palec: " + "1234567890" * 2 + " Příliš žluťoučký kůň\n"
    text += CPI[10] + "\n" + BOLD + "Tučné písmo" + BOLD_OFF + "   " + UNDER + "Podtržené písmo" + UNDER_OFF + "\n\n"
    ruler = "".join(str(i % 10) for i in range(1, 81))
    text += "Pravítko (80 znaků v 10 CPI):\n" + ruler + "\n"
    text += "".join(f"Řádek {n:2d}\n" for n in range(1, 11))
    text += "Konec zkušebního tisku.\n\f"
    write("Test.TXT", text)


def pictures():
    text = RESET + BOLD + "ZKUŠEBNÍ TISK SPOOLGATE - obrázky" + BOLD_OFF + "\n\n"
    text += "Obrázek PNG 60 mm široký, 20 mm od levého a 30 mm od horního okraje:\n"
    text += ESC + "{PICT}TestImage.png;60;;20;30\x01"
    text += "\n" * 14
    text += "Obrázek BMP 40 mm vysoký, 100 mm od levého a 30 mm od horního okraje.\n"
    text += ESC + "{PICT}TestImage.bmp;;40;100;30\x01"
    text += "\n" * 12 + "Konec zkušebního tisku obrázků.\n\f"
    write("TestImage.TXT", text)


def barcodes():
    # Value, symbology, flags; then width and height in mm, left and top in mm, angle.
    codes = [("4006381333931", "EAN13", "CODE", "EAN 13"), ("96385074", "EAN8", "", "EAN 8"),
             ("SPOOLGATE-39", "39", "CODE", "Code 39"), ("Zkouska 128", "128B", "CODE", "Code 128"),
             ("1234567890", "INTERLEAVED", "", "2 z 5 prokládaný")]
    text = RESET + BOLD + "ZKUŠEBNÍ TISK SPOOLGATE - čárové kódy" + BOLD_OFF + "\n"
    for i, (value, kind, flags, name) in enumerate(codes):
        top = round(7 + i * 7 * 25.4 / 6)  # beside its caption: seven lines of 6 an inch apart
        text += "\n" + name + ":\n" + ESC + "{BARCODE\x01" + f"{value};{kind};60;15;{flags};80;{top};0}}" + "\n" * 5
    text += "\nKonec zkušebního tisku čárových kódů.\n\f"
    write("TestBarCode.TXT", text)


def qrcodes():
    # Each beside its caption: sixteen lines of 6 an inch apart.
    codes = [("Spoolgate - zkušební tisk\t\t30\t100\t7", "Text s diakritikou"),
             ("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*CC:CZK\t\t30\t100\t75", "QR platba"),
             ("0123456789\tNUMERIC\t30\t100\t142", "Jen číslice")]
    text = RESET + BOLD + "ZKUŠEBNÍ TISK SPOOLGATE - QR kódy" + BOLD_OFF + "\n"
    for fields, name in codes:
        text += "\n" + name + ":\n" + ESC + "{QRCODE\x01" + fields + "}" + "\n" * 14
    text += "Konec zkušebního tisku QR kódů.\n\f"
    write("TestQRCode.TXT", text)


def chars():
    # ASCII only outside the table: the file is read in whichever page is being tested.
    lines = [RESET + BOLD + "ZKUSEBNI TISK SPOOLGATE - tabulka znaku kodove stranky {%s}" + BOLD_OFF, ""]
    lines.append("     " + " ".join(f"{c:X}" for c in range(16)))
    for row in range(2, 16):
        cells = []
        for col in range(16):
            byte = row * 16 + col
            cells.append(" " if byte in (0x7F, 0xFF) else chr(byte))
        lines.append(f" {row:X}0  " + " ".join(cells))
    lines += ["", "Konec tabulky znaku.", "\f"]
    data = b""
    for line in lines:
        # Bytes of the table are the page's own: written as they are, not converted.
        data += line.encode("latin-1") + b"\r\n"
    with open("TestChar.TXT", "wb") as f:
        f.write(data)


def png(width, height):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b""
    for y in range(height):
        raw += b"\0"
        for x in range(width):
            inside = (x - width / 2) ** 2 + (y - height / 2) ** 2 < (height / 2.5) ** 2
            raw += bytes((30, 90, 170) if inside else (255 - x % 64, 200, 40 + y % 128))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bmp(width, height):
    rows = b""
    for y in range(height):  # bottom-up, blue green red, rows padded to 4 bytes
        row = b""
        for x in range(width):
            stripe = (x // 10 + y // 10) % 2
            row += bytes((40, 160, 60) if stripe else (230, 230, 230))
        rows += row + b"\0" * ((4 - len(row) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


basic()
pictures()
barcodes()
qrcodes()
chars()
with open("TestImage.png", "wb") as f:
    f.write(png(240, 120))
with open("TestImage.bmp", "wb") as f:
    f.write(bmp(80, 100))
