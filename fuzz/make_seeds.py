#!/usr/bin/env python3
"""Writes the seed inputs of the picture and metafile fuzz targets that the repository has no
files for: a few tiny, valid pictures and a small metafile page.

    make_seeds.py   (from the fuzz/ folder; the seeds land in corpus/)

A picture seed starts with the byte that chooses its kind in FuzzPictures.cpp.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
KIND = {'bmp': 0, 'png': 1, 'gif': 2, 'jpg': 3, 'jp2': 4, 'j2k': 5, 'ico': 6, 'emf': 7}
PIXELS = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (255, 255, 255)]  # 2 x 2


def bmp_dib():
    rows = b''
    for y in (1, 0):  # bottom-up
        row = b''.join(bytes((b, g, r)) for r, g, b in PIXELS[y * 2:y * 2 + 2])
        rows += row + b'\0' * ((4 - len(row) % 4) % 4)
    header = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header, rows


def bmp():
    header, rows = bmp_dib()
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(rows), 0, 0, 14 + len(header)) + header + rows


def ico():
    header, rows = bmp_dib()
    # An icon's bitmap is twice as high (image and mask); the mask rows are 4 bytes each.
    header = struct.pack('<IiiHHIIiiII', 40, 2, 4, 1, 24, 0, 0, 0, 0, 0, 0)
    image = header + rows + b'\0' * 8
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 2, 2, 0, 0, 1, 24, len(image), 22) + image


def png():
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in PIXELS[y * 2:y * 2 + 2]) for y in (0, 1))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def gif():
    # 1 x 1, a two-colour table, one LZW-coded pixel.
    return (b'GIF89a' + struct.pack('<HHBBB', 1, 1, 0x80, 0, 0) + bytes((255, 0, 0, 255, 255, 255)) +
            b',' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + bytes((2, 2, 0x44, 0x01, 0)) + b';')


def jp2(ext):
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, 'a.ppm')
        with open(ppm, 'wb') as f:
            f.write(b'P6\n2 2\n255\n' + b''.join(bytes(p) for p in PIXELS))
        out = os.path.join(tmp, 'a.' + ext)
        subprocess.run(['opj_compress', '-n', '1', '-i', ppm, '-o', out], check=True, capture_output=True)
        with open(out, 'rb') as f:
            return f.read()


def emf():
    def record(kind, data):
        return struct.pack('<II', kind, 8 + len(data)) + data
    body = [
        record(27, struct.pack('<ii', 10, 10)),  # MOVETOEX
        record(54, struct.pack('<ii', 90, 40)),  # LINETO
        record(43, struct.pack('<iiii', 20, 20, 80, 60)),  # RECTANGLE
        record(14, struct.pack('<III', 0, 16, 20)),  # EOF
    ]
    total = 108 + sum(len(r) for r in body)
    header = (struct.pack('<II', 1, 108) + struct.pack('<iiii', 0, 0, 100, 100) +  # type, size, bounds
              struct.pack('<iiii', 0, 0, 2646, 2646) +  # frame in 0.01 mm
              struct.pack('<IIIIHHIII', 0x464D4520, 0x10000, total, len(body) + 1, 1, 0, 0, 0, 0) +
              struct.pack('<iiii', 1920, 1080, 508, 286) +  # device pixels and millimetres
              struct.pack('<III', 0, 0, 0) +  # no pixel format, no OpenGL
              struct.pack('<ii', 508000, 286000))  # micrometres
    assert len(header) == 108
    return header + b''.join(body)


def write(folder, name, data):
    path = os.path.join(HERE, 'corpus', folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    for name, maker in (('bmp', bmp), ('png', png), ('gif', gif), ('ico', ico)):
        write('FuzzPictures', 'tiny.' + name, bytes((KIND[name],)) + maker())
    for ext in ('jp2', 'j2k'):
        write('FuzzPictures', 'tiny.' + ext, bytes((KIND[ext],)) + jp2(ext))
    page = emf()
    write('FuzzEmf', 'lines-and-box.emf', page)
    write('FuzzPictures', 'lines-and-box.emf', bytes((KIND['emf'],)) + page)


if __name__ == '__main__':
    main()
