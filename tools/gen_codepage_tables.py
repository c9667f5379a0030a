#!/usr/bin/env python3
"""Writes base/text/CodePageTables.cpp: the 23 code-page conversion tables and the Unicode view of
every code page that the print paths use.

Each conversion table is built from a rule plus a list of exceptions:
  - "char": a byte becomes the byte that holds the same character in the target page;
  - "byte": a byte stays what it is;
  - the exceptions (source bytes > target byte) override the rule, and must cover every byte
    whose character the target page lacks or the source page leaves undefined.
The published pages come from Python's own codecs (built from the Unicode Consortium's mapping
files); Kamenicky (895) and Mazovia (991) are defined below, since no codec knows them.

  python3 tools/gen_codepage_tables.py           rewrite base/text/CodePageTables.cpp
  python3 tools/gen_codepage_tables.py --check   fail when the checked-in file is out of date
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "base" / "text" / "CodePageTables.cpp"

# Code page 895, bytes 0x80-0xAF; 0xB0-0xFF are those of code page 437.
KAMENICKY_LOW = "ČüéďäĎŤčěĚĹÍľĺÄÁ" "ÉžŽôöÓůÚýÖÜŠĽÝŘť" "áíóúňŇŮÔšřŕŔ¼§«»"

# Code page 991: code page 437 with these bytes replaced.
MAZOVIA = {
    0x86: "ą", 0x8D: "ć", 0x8F: "Ą", 0x90: "Ę", 0x91: "ę", 0x92: "ł", 0x95: "Ć", 0x98: "Ś",
    0x9C: "Ł", 0x9E: "ś", 0xA0: "Ź", 0xA1: "Ż", 0xA3: "Ó", 0xA4: "ń", 0xA5: "Ń", 0xA6: "ź",
    0xA7: "ż",
}

CODE_PAGES = [437, 737, 850, 852, 865, 866, 895, 991, 1250, 1251, 1252, 1253]

# Conversion code: (source page, target page, rule, exceptions), in the order the tables are
# stored. An exception group is "bytes>target"; bytes are hexadecimal, single or as a range A-B.
CONVERSIONS = [
    (1, 852, 1250, "char",
     "BB BC BF C0 C3 C5 C8 C9 CE D9 DA>2B, B0-B2 DB DC DF FE>5F, C1 C2 C4 CA CB CD>2D, "
     "B3 B4 B9 BA CC>A6"),
    (2, 895, 1250, "char",
     "B7 B8 BB-C0 C3 C5 C8 C9 CE D3-DA>2B, E0 E2 E4 E5 E7-ED EF F0 F2-F5 F7 FB FD FE>A0, "
     "C1 C2 C4 CA CB CD CF-D2>2D, B3-B5 B9 BA C6 C7 CC>A6, B0-B2 DB DC DE DF>5F, AC EE>80, "
     "FC>6E, F9>95, E3>B6, B6>C2, DD>DE"),
    (101, 852, 895, "char",
     "AA EF F1-F4 F7 F9 FA FF>20, A4 B6 C6>41, 83 A5 C7>61, 80 8F>43, A8 D3>45, 8A E2>4F, "
     "97 B8>53, 8D BD>5A, 86 87>63, 89 A9>65, 98 AD>73, AB BE>7A, F0>2D, AE>3C, AF>3E, D1>44, "
     "D7>49, 9D>4C, E3>4E, DD>54, D0>64, 8C>69, 88>6C, E4>6E, 8B>6F, EE>74, 9E>78, FB>81, "
     "EB>9A, CF>ED"),
    (3, 850, 1252, "char",
     "BB BC BF C0 C3 C5 C8 C9 CE D9 DA>2B, B0-B2 DB DC DF F2 FE>5F, C1 C2 C4 CA CB CD>2D, "
     "B3 B4 B9 BA CC>A6, D5>69"),
    (202, 1252, 850, "char",
     "93 94>22, 82 84>2C, 85 97>5F, 89>25, 92>27, 96>2D, 8B>3C, 9B>3E, 8C>4F, 8A>53, 9F>59, "
     "91>60, 9C>6F, 9A>73, 80>80, 81>81, 88>88, 8D>8D, 8E>8E, 8F>8F, 90>90, 98>98, 99>99, "
     "87>BA, 9D>BE, 95>CC, 9E>F2, 86>FD"),
    (103, 850, 895, "byte",
     "A6-AF B8 BD BE CF D0 D5>20, B6 B7 C7>41, D2-D4>45, D1>44, D6>49, A5>4E, F2>5F, C6>61, "
     "8B>8C, 8C>8D, B5>8F, 8D>91, 8F>92, E0>95, 91>96, E9>97, EC>98, 92>9B, 95>9C, ED>9D, "
     "96>9E, 97>9F, 98>A4, 9B>A5, 9C>A6, E2>A7, 9D>A8, 9E>A9, 9F>AA, A4>AB, F5>AD, D7>E3, "
     "D8>E4, DD>E5, DE>E7, E3>E8, E4>E9, E5>EA, E7>EB, E8>EC, EA>ED, EB>EE, EE>EF, EF>F0, "
     "F0>F2, F3>F4, F4>F5"),
    (201, 1250, 852, "char",
     "80 81 83 86-88 90 95 98 99 B1 B5 B6>FE, 84 93 94>22, 89>25, 92>27, 82>2C, 96>2D, 85>2E, "
     "8B>3C, 9B>3E, A9>43, AE>52, 91>60, A6>7C, 97>C4, B7>FA"),
    (102, 1250, 895, "char",
     "80 81 83 86-88 90 95 98 99 B6 FF>FE, 84 93 94>22, 89>25, 92>27, 82>2C, 96>2D, 85>2E, "
     "8B>3C, 9B>3E, A9>43, AE>52, 91>60, A6>7C, C2>B6, 8C>BB, 8F>BC, 97>C4, 9C>C8, 9F>C9, "
     "A1>CA, A2>CB, A3>CC, A4>CD, A5>CE, A8>D0, AA>D2, AC>D3, AD>D4, AF>D6, B2>D7, B3>D8, "
     "B4>D9, B8>DB, B9>DC, DE>DD, BA>DE, BD>DF, BF>E0, C3>E2, C6>E3, C7>E4, CA>E5, CB>E7, "
     "CE>E8, D0>E9, D1>EA, D5>EB, D7>EC, DB>ED, E2>EE, E3>EF, E6>F0, E7>F2, EA>F3, EB>F4, "
     "EE>F5, F0>F7, F1>F9, F5>FB, FB>FC, FE>FD"),
    (4, 991, 1250, "char",
     "9B 9D 9F A8 A9 AB-AD E0 E2 E4 E5 E7-F0 F2-F5 F7 FB FD FE>20, "
     "B7 B8 BB-C0 C5 C8 C9 CE D3-DA>2B, B3-B6 B9 BA C3 C6 C7 CC DD DE>7C, "
     "C1 C2 C4 CA CB CD CF-D2>2D, B0-B2 DB DC DF>5F, 88 8A>65, 96 97>75, 85>61, 8B>69, FC>6E, "
     "F9>95, E3>B6"),
    (203, 1250, 991, "char",
     "80 81 83 86 88 90 95 98 99 B6 FF>FE, 84 93 94>22, 89>25, 92>27, 82>2C, 96>2D, 85>2E, "
     "8B>3C, 9B>3E, A9>43, AE>52, 91>60, A6>7C, 87>9B, A7>A8, 8A>AB, 8D>AD, 8E>B0, 9A>BB, "
     "9D>BD, 9E>BE, A1>BF, A2>C0, A4>C1, A8>C3, 97>C4, AA>C5, AD>C6, B2>C8, B4>C9, B8>CB, "
     "BA>CC, BC>CD, BD>CE, BE>CF, C0>D0, C1>D1, C2>D2, C3>D3, C5>D4, C8>D5, C9>D6, CB>D7, "
     "CC>D8, CD>D9, CE>DA, CF>DB, D0>DC, D2>DD, D4>DE, D5>DF, D7>E0, D8>E2, D9>E3, DA>E4, "
     "DB>E5, DD>E7, DE>E8, E0>E9, E1>EA, E3>EB, E5>EC, E8>ED, EC>EE, ED>EF, EF>F0, F0>F2, "
     "F2>F3, F5>F4, F8>F5, F9>F7, FA>F9, FB>FB, FD>FC, FE>FD"),
    (104, 991, 895, "byte",
     "A0 A1>5A, A6 A7>7A, 8F>41, 95>43, 90>45, 9C>4C, A5>4E, 98>53, A9>5F, 86>61, 8D>63, "
     "91>65, 92>6C, A4>6E, 9E>73, A3>95, 96>97, 97>98, 9B>9C, 9D>9E, 9F>A0, AA>A9, AB>AA, "
     "AD>AB, A8>AD"),
    (5, 437, 1252, "char",
     "A9 DB DC DE-E0 E2 E4 E5 E7-EC EE-F0 F2-F5 F7 FB FE>20, B7 B8 BB-C0 C3 C5 C8 C9 CE D3-DA>2B, "
     "C1 C2 C4 CA CB CD CF-D2>2D, B3-B6 B9 BA C6 C7 CC DD>A6, B0-B2>5F, 9E>50, FC>6E, F9>95, "
     "E3>B6, ED>D8"),
    (105, 437, 895, "byte", "9E>50, A9>5F"),
    (204, 1252, 437, "char",
     "8C D2-D5 D8>4F, 85 97 AF BE DE FE>5F, C0-C3>41, CC-CF>49, 93 94 A8>22, 82 84 B8>2C, "
     "C8 CA CB>45, D9-DB>55, 9C F5 F8>6F, 92 B4>27, 96 AD>2D, 9F DD>59, A4>0F, B6>14, A7>15, "
     "89>25, B9>31, B3>33, 8B>3C, 9B>3E, D0>44, 8A>53, 91>60, E3>61, A9>63, F0>64, AE>72, "
     "9A>73, D7>78, FD>79, 80>80, 81>81, 88>88, 8D>8D, 8E>8E, 8F>8F, 90>90, 98>98, 99>99, "
     "9D>9D, 9E>9E, A6>DD, 95>F9, 87>FC, 86>FD"),
    (6, 866, 1251, "char",
     "B7 B8 BB-C0 C3 C5 C8 C9 CE D3-DA>2B, C1 C2 C4 CA CB CD CF-D2>2D, B3-B6 B9 BA C6 C7 CC>A6, "
     "DB-DF FB FE>5F, B0-B2>20, F9>B7"),
    (206, 1251, 866, "char",
     "80-9F A3 B1 BC-BE>FE, AC AD>2D, BB>10, AB>11, B6>14, A7>15, B4>27, B2>49, A9>63, B3>69, "
     "AE>72, A6>7C, A5>83, B5>A3"),
    (106, 866, 895, "byte", "FB>20"),
    (7, 737, 1253, "char",
     "B7 B8 BB-C0 C5 C8 C9 CE D3-DA>2B, B3-B6 B9 BA C3 C6 C7 CC DD DE>7C, "
     "C1 C2 C4 CA CB CF-D2 DF>2D, B0-B2 CD DB DC>5F, F9 FE>B7, F6>3A, F3>3C, F7>3D, F2>3E, "
     "FB>56, FC>6E"),
    (207, 1253, 737, "char",
     "84 93 94 A8>22, 91 92 A1 B4>27, 96 97 AD AF>2D, 86 87>2B, 8B AB>3C, 9B BB>3E, A6 B6>7C, "
     "C0 DA>E4, DB E0>E8, 82>2C, 85>2E, 89>2F, B3>33, A3>4C, AE>52, 99>54, A5>59, AA>61, "
     "A9>63, 83>66, A7>73, AC>7E, A2>80, B8>84, B9>86, BA>88, BC>8E, BE>93, BF>97, B5>A3, "
     "80>B0, 81>B1, 88>B8, 8A>BA, 8C>BC, 8D>BD, 8E>BE, 8F>BF, 90>C0, 98>C8, 9A>CA, 9C>CC, "
     "9D>CD, 9E>CE, 9F>CF, BD>EA, D2>F7, 95>F9, A4>FA, FF>FE"),
    (107, 737, 895, "char",
     "E9>14, EA>41, 80>80, 81>81, 83>82, 84>83, 85>84, 86>85, 88>86, 89>87, 8A>88, 8B>89, "
     "8C>8A, 8D>8B, 8E>8C, 8F>8D, 90>8E, 92>8F, 93>90, 95>91, 96>92, 99>93, 9A>94, 9D>95, "
     "9E>96, 9F>97, A0>98, A1>99, A2>9A, A3>9B, A4>9C, A5>9D, A6>9E, A8>9F, AA>A0, AC>A1, "
     "AE>A2, AF>A3, E0>A6, E1>A7, E2>A8, E3>A9, E4>AA, E5>AB, EB>AC, E6>AD, E7>AE, E8>AF, "
     "EC>EC, ED>ED, EE>EE, EF>EF, F0>F0, F4>F4, F5>F5"),
    (8, 865, 1252, "char",
     "A9 DB DC DE-E0 E2 E4 E5 E7-EC EE-F0 F2-F5 F7 FB FE>20, B7 B8 BB-C0 C3 C5 C8 C9 CE D3-DA>2B, "
     "C1 C2 C4 CA CB CD CF-D2>2D, B3-B6 B9 BA C6 C7 CC DD>A6, B0-B2>5F, 9E>50, FC>6E, F9>95, "
     "E3>B6, ED>D8"),
    (108, 865, 895, "byte", "9E>50, A9>5F"),
    (208, 1252, 865, "char",
     "8C D2-D5 D8>4F, 85 97 AF BE DE FE>5F, C0-C3>41, CC-CF>49, 93 94 A8>22, 82 84 B8>2C, "
     "C8 CA CB>45, D9-DB>55, 9C F5 F8>6F, 92 B4>27, 96 AD>2D, 9F DD>59, 9D A5>9D, A4>0F, "
     "B6>14, A7>15, 89>25, B9>31, B3>33, 8B>3C, 9B>3E, D0>44, 8A>53, 91>60, E3>61, A9>63, "
     "F0>64, AE>72, 9A>73, D7>78, FD>79, 80>80, 81>81, 88>88, 8D>8D, 8E>8E, 8F>8F, 90>90, "
     "98>98, 99>99, A2>9B, 9E>9E, BB>AF, A6>DD, 95>F9, 87>FC, 86>FD"),
]


def high_half(page):
    """The characters of bytes 0x80-0xFF of a code page; None where the page defines none."""
    if page == 895:
        return list(KAMENICKY_LOW) + high_half(437)[0x30:]
    if page == 991:
        chars = high_half(437)
        for byte, char in MAZOVIA.items():
            chars[byte - 0x80] = char
        return chars
    chars = []
    for byte in range(0x80, 0x100):
        try:
            chars.append(bytes([byte]).decode(f"cp{page}"))
        except UnicodeDecodeError:
            chars.append(None)
    return chars


def parse_exceptions(text):
    result = {}
    for group in text.split(","):
        sources, target = group.strip().split(">")
        for item in sources.split():
            first, _, last = item.partition("-")
            for byte in range(int(first, 16), int(last or first, 16) + 1):
                if byte in result:
                    raise SystemExit(f"byte {byte:02X} listed twice")
                result[byte] = int(target, 16)
    return result


def build_table(code, source, target, rule, exceptions):
    source_chars = high_half(source)
    target_bytes = {char: 0x80 + i for i, char in enumerate(high_half(target)) if char}
    target_bytes.update({chr(b): b for b in range(0x80)})
    table = []
    for byte in range(0x80, 0x100):
        if rule == "byte":
            by_rule = byte
        else:
            by_rule = target_bytes.get(source_chars[byte - 0x80])
        if byte in exceptions:
            if exceptions[byte] == by_rule:
                raise SystemExit(f"table {code}: exception {byte:02X} repeats the rule")
            table.append(exceptions[byte])
        elif by_rule is None:
            raise SystemExit(f"table {code}: byte {byte:02X} has no target")
        else:
            table.append(by_rule)
    return table


def render():
    out = [
        "// Generated by tools/gen_codepage_tables.py from Python's code-page codecs and the",
        "// Kamenicky and Mazovia definitions in that script. Do not edit: change the script and",
        "// run it again.",
        "",
        '#include "base/text/CodePageTables.h"',
        "",
        "namespace sg::codepage {",
        "",
        "constinit const std::array<int, kConversionCount> kConversionCodes = {",
    ]
    out.append("    " + ", ".join(str(c[0]) for c in CONVERSIONS) + ",")
    out += ["};", "", "constinit const std::array<HighHalf, kConversionCount> kConversionTables = {{"]
    for code, source, target, rule, exceptions in CONVERSIONS:
        table = build_table(code, source, target, rule, parse_exceptions(exceptions))
        out.append(f"    // {code}: {source} -> {target}")
        out.append("    {{")
        for row in range(0, 128, 16):
            out.append("        " + ", ".join(f"0x{b:02X}" for b in table[row:row + 16]) + ",")
        out.append("    }},")
    out += ["}};", "", "constinit const std::array<UnicodeHighHalf, kCodePageCount> kUnicodeTables = {{"]
    for page in CODE_PAGES:
        out.append(f"    {{{page}, {{{{")
        chars = [ord(c) if c else 0 for c in high_half(page)]
        for row in range(0, 128, 8):
            out.append("        " + ", ".join(f"0x{c:04X}" for c in chars[row:row + 8]) + ",")
        out.append("    }}},")
    out += ["}};", "", "}  // namespace sg::codepage", ""]
    return "\n".join(out)


def main():
    if len(CONVERSIONS) != 23 or len(CODE_PAGES) != 12:
        raise SystemExit("the table counts no longer match base/text/CodePageTables.h")
    text = render()
    if sys.argv[1:] == ["--check"]:
        if OUTPUT.read_text(encoding="utf-8") != text:
            raise SystemExit(f"{OUTPUT} is out of date: run {sys.argv[0]}")
        return
    OUTPUT.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
