#!/usr/bin/env python3
"""Makes the seed inputs of the fuzz targets that the project's fixtures do not provide: settings
files, texts in both encodings with long lines, and small hostile pictures."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    os.makedirs(os.path.join(here, folder), exist_ok=True)
    with open(os.path.join(here, folder, name), 'wb') as f:
        f.write(data)


def settings(stamp=(0, 0), zoom=25, bounds=(-1, -1, -1, -1), saved=0, indices=(1, 0, 0, 0),
             path=b'', reserved=b'\0\0'):
    block = struct.pack('<II', *stamp) + struct.pack('<i4ii', zoom, *bounds, saved)
    block += struct.pack('<4i', *indices)
    block += bytes([len(path)]) + path + b'\0' * (255 - len(path)) + reserved
    assert len(block) == 306
    return block


write('settings/seeds', 'defaults.dat', settings())
write('settings/seeds', 'saved.dat', settings(stamp=(0x12345678, 0x01D9ABCD), zoom=40, bounds=(100, 120, 466, 357),
                                               saved=1, indices=(0, 3, 2, 4),
                                               path='/home/user/音楽/曲.txt'.encode('cp932')))
write('settings/seeds', 'out-of-range.dat', settings(zoom=76, indices=(2, 9, 6, 5),
                                                     bounds=(-2147483648, 2147483647, 0, 0)))
write('settings/seeds', 'negative.dat', settings(zoom=-1, indices=(-1, -1, -1, -1)))
write('settings/seeds', 'path-255-no-nul.dat', settings(path=b'/' + b'\x83\x5c' * 127, reserved=b'\xff\xfe'))
write('settings/seeds', 'lead-byte-at-end.dat', settings(path=b'/tmp/a\x81'))

# The text target's first byte picks the chunk size.
write('text/seeds', 'utf8-bom-crlf.txt', b'\0' + '\ufeffこんにちは\r\n二行目\r\n'.encode('utf-8'))
write('text/seeds', 'cp932.txt', b'\x05' + 'バイトチューンの説明\r\n表示\n\n'.encode('cp932'))
write('text/seeds', 'long-line-utf8.txt', b'\x10' + ('あ' * 3000).encode('utf-8') + b'\n' + b'x' * 4100 + b'\r\n')
write('text/seeds', 'long-line-cp932.txt', b'\x20' + b'a' + ('表' * 2100).encode('cp932') + b'\r\n')
# Old Mac line ends, and a CR LF across the 4,096-byte pieces that a row's search reads.
write('text/seeds', 'lone-cr.txt', b'\x03' + b'first\rsecond\r\r\nthird\n\r')
write('text/seeds', 'crlf-across-pieces.txt', b'\x40' + b'a' * 4095 + b'\r\nb\r\n\nc' + b'\n' * 5000)
write('text/seeds', 'invalid.txt', b'\x01' + b'\xed\xa0\x80\xc0\x80\xf4\x90\x80\x80\x85\x40\x81\n\xfd')


def bmp(width, height, bits, compression=0, pixels=b'', palette=b''):
    offset = 14 + 40 + len(palette)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + palette + pixels


write('picture/seeds', 'declares-8000x8000.bmp', bmp(8000, 8000, 24, pixels=b'\0' * 16))
write('picture/seeds', 'top-down.bmp', bmp(2, -2, 24, pixels=b'\x00\x00\xff\x00\xff\x00\x00\x00'
                                                             b'\xff\x00\x00\xff\xff\xff\x00\x00'))
palette = b''.join(bytes([i * 60, 255 - i * 60, i * 20, 0]) for i in range(4))
write('picture/seeds', 'rle8.bmp', bmp(4, 3, 8, compression=1, palette=palette,
                                       pixels=b'\x04\x01\x00\x00\x00\x03\x00\x02\x00\x00\x02\x03\x00\x00\x00\x01'))
# An icon whose one entry is a 32-bit bitmap of 2 x 2 pixels with its AND mask.
dib = struct.pack('<IiiHHIIiiII', 40, 2, 4, 1, 32, 0, 0, 0, 0, 0, 0) + b'\x10\x20\x30\x00' * 4 + b'\x40\0\0\0\x80\0\0\0'
write('picture/seeds', 'tiny.ico', struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 2, 2, 0, 0, 1, 32, len(dib), 22) + dib)


# Metafiles of regions, small so that the targets keep their pace: one-row scans filled and
# painted through clips that are cut, moved, saved and restored; stairs of tall rectangles; every
# mode of combining regions; and clips of more spans than the painter is given.
def wmf_record(function, *params):
    return struct.pack('<IH', 3 + len(params), function) + struct.pack('<%dH' % len(params), *params)


def wmf(width, height, records):
    header = struct.pack('<HHHIHIH', 1, 9, 0x300, 0, 16, 0, 0)
    body = b''.join(records) + wmf_record(0)
    placeable = struct.pack('<IHhhhhHIH', 0x9AC6CDD7, 0, 0, 0, width, height, 96, 0, 0)
    header = header[:6] + struct.pack('<I', (len(header) + len(body)) // 2) + header[10:]
    return placeable + header + body


def wmf_region(scans):
    """scans: (top, bottom, [left, right, ...]) each."""
    body = b''
    for top, bottom, xs in scans:
        body += struct.pack('<HHH', len(xs), top, bottom) + struct.pack('<%dH' % len(xs), *xs) + struct.pack('<H', len(xs))
    fields = struct.pack('<HHIHHH4H', 0, 6, 0, (20 + len(body)) & 0xFFFF, len(scans),
                         max(len(xs) for _, _, xs in scans), 0, 0, 4096, 4096)
    data = fields + body
    return struct.pack('<IH', 3 + len(data) // 2, 0x06FF) + data


def emf_record(kind, params=(), extra=b''):
    body = struct.pack('<%dI' % len(params), *params) + extra
    body += b'\0' * (-len(body) % 4)
    return struct.pack('<II', kind, 8 + len(body)) + body


def emf(width, height, records):
    header_params = (0, 0, width - 1, height - 1, 0, 0, (width * 2540 + 95) // 96, (height * 2540 + 95) // 96,
                     0x464D4520, 0x10000, 0, len(records) + 2)
    header = struct.pack('<II', 1, 88) + struct.pack('<4i4iIIII', *header_params) + struct.pack('<HH', 16, 0)
    header += struct.pack('<3I', 0, 0, 0) + struct.pack('<4I', 960, 960, 254, 254)
    data = header + b''.join(records) + emf_record(14, (0, 16, 20))
    return data[:48] + struct.pack('<I', len(data)) + data[52:]


def rgn_data(rects):
    head = struct.pack('<4I4i', 32, 1, len(rects), 16 * len(rects), 0, 0, 4096, 4096)
    return head + b''.join(struct.pack('<4i', *r) for r in rects)


def scan_rows(scans, per_scan, row_step):
    return [(s * row_step, s * row_step + 1, [v for k in range(per_scan) for v in (8 * k + s % 2, 8 * k + s % 2 + 4)])
            for s in range(scans)]


red_brush = wmf_record(0x02FC, 0, 0x00FF, 0, 0)
rows = wmf_region(scan_rows(64, 16, 4))
stairs = wmf_region([(4 * s, 256, [2 * s, 2 * s + 100]) for s in range(60)])
select = [red_brush, rows, wmf_record(0x012D, 0), wmf_record(0x012D, 1)]
write('metafile/seeds', 'region-rows-fill.wmf', wmf(256, 256, select + [wmf_record(0x0228, 1, 0)]))
write('metafile/seeds', 'region-rows-paint-intersected.wmf',
      wmf(256, 256, select + [wmf_record(0x0416, 256, 256, 0, 4), wmf_record(0x012B, 1)]))
write('metafile/seeds', 'region-clip-moved.wmf',
      wmf(256, 256, select + [wmf_record(0x001E), wmf_record(0x0220, 7, 3), wmf_record(0x0415, 200, 200, 50, 50),
                              wmf_record(0x0228, 1, 0), wmf_record(0x0127, 0xFFFF), wmf_record(0x012C, 1),
                              wmf_record(0x041B, 20, 20, 0, 0)]))
write('metafile/seeds', 'region-stairs.wmf', wmf(256, 256, [red_brush, stairs, wmf_record(0x012D, 1),
                                                               wmf_record(0x0228, 1, 0)]))
# A clip of more spans (rectangles times rows) than the painter is given, under a rectangle: 65
# bands of 16 rectangles, 255 rows apart on a canvas 32 pixels wide and 16,384 high.
tall_bands = [(255 * b, 255 * b + 1, list(range(32))) for b in range(65)]
write('metafile/seeds', 'region-spans-under-rectangle.wmf',
      wmf(32, 16384, [red_brush, wmf_region(tall_bands), wmf_record(0x012D, 0), wmf_record(0x012D, 1),
                      wmf_record(0x041B, 16384, 32, 0, 0)]))

small_rows = rgn_data([(8 * (y % 3), 3 * y, 8 * (y % 3) + 100, 3 * y + 1) for y in range(80)])
column = rgn_data([(0, 0, 50, 256)])
brush = [emf_record(39, (1, 0, 0x0000FF, 0)), emf_record(37, (1,))]
for mode, name in ((1, 'and'), (2, 'or'), (3, 'xor'), (4, 'diff')):
    write('metafile/seeds', 'region-small-%s.emf' % name,
          emf(256, 256, brush + [emf_record(75, (len(small_rows), 5), small_rows),
                                 emf_record(30, (4, 4, 240, 240)),
                                 emf_record(75, (len(column), mode), column),
                                 emf_record(71, (0, 0, 256, 256, len(small_rows), 1), small_rows),
                                 emf_record(74, (0, 0, 256, 256, len(small_rows)), small_rows),
                                 emf_record(43, (0, 0, 250, 250))]))
tall_rects = rgn_data([(xs[i], top, xs[i + 1], bottom) for top, bottom, xs in tall_bands for i in range(0, 32, 2)])
write('metafile/seeds', 'region-spans-under-rectangle.emf',
      emf(32, 16384, brush + [emf_record(75, (len(tall_rects), 5), tall_rects), emf_record(43, (0, 0, 32, 16384))]))
