#!/usr/bin/env python3
"""Writes a plain month-end report as a DOS accounting program prints it: 80 columns, 66 lines a
page, a form feed after each page, Czech text in code page 852 (or UTF-8 with --utf8, for filters
that know no DOS code pages).

usage: make_report.py PAGES OUTPUT [--utf8]
"""
import sys

LINES_PER_PAGE = 66
# Item names with the letters a Czech report has; every line ends in a currency and an account.
WORDS = ["Účetní", "sestava", "příjemce", "Žďár", "nad", "Sázavou", "šroub", "matice", "podložka",
         "čtvrtletí", "úhrada", "Dobříš", "Kůň", "Ústí", "Řevnice", "Třeboň", "Ďáblice", "Ňuk"]


def line(page, row):
    item = page * LINES_PER_PAGE + row
    if row == 0:
        text = f"Měsíční uzávěrka - příjmy a výdaje                              strana {page + 1:5d}"
    elif row == 1:
        text = "=" * 80
    else:
        name = f"{WORDS[item % len(WORDS)]} {WORDS[(item * 7) % len(WORDS)]}"
        text = (f"{item:8d}  {name:<28.28} {item % 997:6d} ks {item * 7 % 100000:10d},{item % 100:02d} Kč"
                f"  {311000 + item % 89:6d}")
    return text[:80].ljust(80).rstrip()


def main():
    pages = int(sys.argv[1])
    encoding = "utf-8" if "--utf8" in sys.argv[3:] else "cp852"
    with open(sys.argv[2], "wb") as out:
        for page in range(pages):
            rows = [line(page, row) for row in range(LINES_PER_PAGE)]
            out.write(("\r\n".join(rows) + "\r\n").encode(encoding))
            if page + 1 < pages:
                out.write(b"\x0c")


main()
