#!/usr/bin/env python3
"""Writes the seed inputs of the picture, metafile and signing fuzz targets that the repository
has no files for: a few tiny, valid pictures, a small metafile page and tiny PDFs, and the
Windows metafiles of the reader's tests (platform/tests/data/wmf, written by its make_wmf.py).

    make_seeds.py   (from the fuzz/ folder; the seeds land in corpus/)

A picture seed starts with the byte that chooses its kind in FuzzPictures.cpp, a PDF seed with
the byte that chooses the signature in FuzzPdfSign.cpp.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
KIND = {'bmp': 0, 'png': 1, 'gif': 2, 'jpg': 3, 'jp2': 4, 'j2k': 5, 'ico': 6, 'emf': 7, 'wmf': 8}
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


def pdf(objects, trailer=b''):
    """A PDF with a classic cross-reference table; objects are the bodies of 1, 2, ..."""
    out = b'%PDF-1.4\n%\xe2\xe3\xcf\xd3\n'
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    out += b''.join(b'%010d 00000 n \n' % offset for offset in offsets)
    out += b'trailer\n<</Size %d/Root 1 0 R%s>>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, trailer, xref)
    return out


def page_pdf(pages=1):
    kids = b' '.join(b'%d 0 R' % (3 + 2 * i) for i in range(pages))
    objects = [b'<</Type/Catalog/Pages 2 0 R>>', b'<</Type/Pages/Kids[%s]/Count %d>>' % (kids, pages)]
    for i in range(pages):
        content = b'BT /F1 12 Tf 72 720 Td (Faktura %d) Tj ET' % (i + 1)
        objects.append(b'<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents %d 0 R'
                       b'/Resources<</Font<</F1<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>>>>>>>' % (4 + 2 * i))
        objects.append(b'<</Length %d>>\nstream\n' % len(content) + content + b'\nendstream')
    return pdf(objects, b'/ID[<00112233445566778899aabbccddeeff><00112233445566778899aabbccddeeff>]')


def signed_pdf():
    """A page with a signature field that holds a signature dictionary (its contents are zeros)."""
    content = b'BT /F1 12 Tf 72 720 Td (Podepsano) Tj ET'
    return pdf([
        b'<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[5 0 R]/SigFlags 3>>>>',
        b'<</Type/Pages/Kids[3 0 R]/Count 1>>',
        b'<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 4 0 R/Annots[5 0 R]>>',
        b'<</Length %d>>\nstream\n' % len(content) + content + b'\nendstream',
        b'<</Type/Annot/Subtype/Widget/FT/Sig/T(Podpis1)/Rect[0 0 0 0]/F 132/P 3 0 R/V 6 0 R>>',
        b'<</Type/Sig/Filter/Adobe.PPKLite/SubFilter/adbe.pkcs7.detached/ByteRange[0 10 20 30]'
        b'/Contents<' + b'0' * 64 + b'>/M(D:20261214000000Z)>>',
    ])


def qpdf(data, *arguments):
    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, 'in.pdf'), os.path.join(tmp, 'out.pdf')
        with open(source, 'wb') as f:
            f.write(data)
        subprocess.run(['qpdf', *arguments, source, target], check=True, capture_output=True)
        with open(target, 'rb') as f:
            return f.read()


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
    # Invisible on the first page; visible on every page at a place; a certification that turns
    # into an approval; visible with a background picture.
    write('FuzzPdfSign', 'one-page.pdf', b'\x00' + page_pdf())
    write('FuzzPdfSign', 'three-pages.pdf', b'\x1a' + page_pdf(3))
    write('FuzzPdfSign', 'signed.pdf', b'\x02' + signed_pdf())
    write('FuzzPdfSign', 'object-streams.pdf',
          b'\x81' + qpdf(page_pdf(2), '--object-streams=generate', '--static-id'))
    write('FuzzPdfSign', 'protected.pdf',
          b'\x00' + qpdf(page_pdf(), '--static-id', '--encrypt', 'tajne', 'vlastnik', '256', '--'))
    wmf = os.path.join(HERE, '..', 'platform', 'tests', 'data', 'wmf')
    for name in ('logo.wmf', 'window.wmf'):
        with open(os.path.join(wmf, name), 'rb') as f:
            write('FuzzPictures', name, bytes((KIND['wmf'],)) + f.read())


if __name__ == '__main__':
    main()
