#!/usr/bin/env python3
"""Writes the Windows metafile test pictures of this folder.

    make_wmf.py   (from anywhere; the files land beside this script)

logo.wmf      placeable, 2000 x 1000 units at 1000 an inch (2 x 1 inch): a green background
              whose brush took the slot a deleted brush freed, a red triangle, a blue
              rectangle and Czech text in a Windows-1250 font (TEXTOUT and EXTTEXTOUT)
window.wmf    no placeable header, sized by SETWINDOWEXT 192 x 96 (2 x 1 inch at 96 an inch):
              a red rectangle over the whole window
truncated.wmf logo.wmf cut in the middle of a record
oversize.wmf  a record whose size reaches past the end of the file
badobject.wmf selects object 7 of a table of 2
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def record(function, *words, data=b''):
    body = b''.join(struct.pack('<h' if w < 0 else '<H', w) for w in words) + data
    if len(body) % 2:
        body += b'\0'
    return struct.pack('<IH', 3 + len(body) // 2, function) + body


def colour(r, g, b):
    value = r | g << 8 | b << 16
    return value & 0xFFFF, value >> 16


def metafile(records, objects, placeable=None):
    body = b''.join(records) + record(0x0000)
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(body)) // 2, objects,
                         max(len(r) for r in records) // 2, 0)
    out = header + body
    if placeable:
        left, top, right, bottom, inch = placeable
        head = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
        checksum = 0
        for (word,) in struct.iter_unpack('<H', head):
            checksum ^= word
        out = head + struct.pack('<H', checksum) + out
    return out


def brush(r, g, b):
    return record(0x02FC, 0, *colour(r, g, b), 0)


def font(height, charset, face):
    return record(0x02FB, height, 0, 0, 0, 400, data=bytes([0, 0, 0, charset, 0, 0, 0, 0]) + face + b'\0')


def logo():
    text = 'Účetnictví'.encode('cp1250')
    tail = 's.r.o.'.encode('cp1250')
    records = [
        record(0x0103, 8),                      # SETMAPMODE anisotropic
        record(0x020B, 0, 0),                   # SETWINDOWORG
        record(0x020C, 1000, 2000),             # SETWINDOWEXT (y, x)
        brush(255, 0, 0),                       # slot 0
        record(0x02FA, 5, 0, 0, 0, 0),          # CREATEPENINDIRECT PS_NULL: slot 1
        record(0x012D, 1),                      # SELECTOBJECT pen
        record(0x01F0, 0),                      # DELETEOBJECT 0
        brush(0, 160, 0),                       # the lowest free slot: 0
        record(0x012D, 0),
        record(0x041B, 1000, 2000, 0, 0),       # RECTANGLE (bottom, right, top, left)
        brush(255, 0, 0),                       # slot 2
        record(0x012D, 2),
        record(0x0324, 3, 100, 900, 500, 100, 900, 900),  # POLYGON
        brush(0, 0, 255),                       # slot 3
        record(0x012D, 3),
        record(0x041B, 500, 1900, 100, 1100),
        font(-200, 238, b'Arial'),              # slot 4
        record(0x012D, 4),
        record(0x0102, 1),                      # SETBKMODE transparent
        record(0x0209, *colour(0, 0, 0)),       # SETTEXTCOLOR
        record(0x012E, 0),                      # SETTEXTALIGN
        record(0x0521, len(text), data=text + (b'\0' if len(text) % 2 else b'') + struct.pack('<hh', 600, 1100)),
        record(0x0626, 15, 0),                  # ESCAPE: ignored
        record(0x0A32, 850, 1100, len(tail), 0, data=tail),  # EXTTEXTOUT
    ]
    return metafile(records, 5, (0, 0, 2000, 1000, 1000))


def window():
    records = [
        record(0x0103, 8),
        record(0x020B, 0, 0),
        record(0x020C, 96, 192),
        brush(255, 0, 0),
        record(0x012D, 0),
        record(0x041B, 96, 192, 0, 0),
    ]
    return metafile(records, 1)


def main():
    good = logo()
    files = {
        'logo.wmf': good,
        'window.wmf': window(),
        'truncated.wmf': good[:len(good) - 40],
        'badobject.wmf': metafile([brush(255, 0, 0), record(0x012D, 7), record(0x041B, 96, 192, 0, 0)], 2,
                                  (0, 0, 192, 96, 96)),
    }
    oversize = bytearray(window())
    struct.pack_into('<I', oversize, 18 + 8 + 10, 0x7FFFFFF0)  # the SETWINDOWEXT record's size
    files['oversize.wmf'] = bytes(oversize)
    for name, data in files.items():
        with open(os.path.join(HERE, name), 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main()
