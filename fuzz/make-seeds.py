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


# Metafiles whose regions press on the renderer's region limits, each within the targets' 64 KiB:
# many one-row scans (a clip of more spans than the painter takes), stairs of tall rectangles
# (a costly union), and columns combined with rows (a combination past the rectangle bound).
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
rows = wmf_region(scan_rows(200, 40, 5))
stairs = wmf_region([(4 * s, 1024, [2 * s, 2 * s + 600]) for s in range(250)])
select = [red_brush, rows, wmf_record(0x012D, 0), wmf_record(0x012D, 1)]
write('metafile/seeds', 'region-rows-fill.wmf', wmf(1024, 1024, select + [wmf_record(0x0228, 1, 0)]))
write('metafile/seeds', 'region-rows-paint-intersected.wmf',
      wmf(1024, 1024, select + [wmf_record(0x0416, 1024, 1024, 0, 4), wmf_record(0x012B, 1)]))
write('metafile/seeds', 'region-rows-under-rectangle.wmf', wmf(1024, 1024, select + [wmf_record(0x041B, 1000, 1000, 0, 0)]))
write('metafile/seeds', 'region-clip-moved.wmf',
      wmf(1024, 1024, [red_brush, wmf_region(scan_rows(100, 20, 5)), wmf_record(0x012D, 0), wmf_record(0x012D, 1)] + [wmf_record(0x001E), wmf_record(0x0220, 7, 3), wmf_record(0x0415, 600, 600, 100, 100),
                                wmf_record(0x0228, 1, 0), wmf_record(0x0127, 0xFFFF), wmf_record(0x012C, 1),
                                wmf_record(0x041B, 20, 20, 0, 0)]))
write('metafile/seeds', 'region-stairs.wmf', wmf(1024, 1024, [red_brush, stairs, wmf_record(0x012D, 1),
                                                                 wmf_record(0x0228, 1, 0)]))

columns = rgn_data([(2 * k, 0, 2 * k + 1, 4096) for k in range(2100)])
row_rects = rgn_data([(0, 2 * y, 4200, 2 * y + 1) for y in range(1000)])
small_rows = rgn_data([(8 * (y % 3), 3 * y, 8 * (y % 3) + 300, 3 * y + 1) for y in range(300)])
brush = [emf_record(39, (1, 0, 0x0000FF, 0)), emf_record(37, (1,))]
# Past the rectangles of a region (and) and past the bound of a combination (xor): these need
# a large canvas; the rest stay small, so that the targets keep their pace.
for mode, name in ((1, 'and'), (3, 'xor')):
    write('metafile/seeds', 'region-columns-%s-rows.emf' % name,
          emf(4200, 4096, brush + [emf_record(75, (len(columns), 5), columns),
                                   emf_record(75, (len(row_rects), mode), row_rects)]))
for mode, name in ((1, 'and'), (2, 'or'), (3, 'xor'), (4, 'diff')):
    write('metafile/seeds', 'region-small-%s.emf' % name,
          emf(1024, 1024, brush + [emf_record(75, (len(small_rows), 5), small_rows),
                                   emf_record(30, (4, 4, 900, 900)),
                                   emf_record(75, (len(rgn_data([(0, 0, 50, 1000)])), mode), rgn_data([(0, 0, 50, 1000)])),
                                   emf_record(71, (0, 0, 1024, 1024, len(small_rows), 1), small_rows),
                                   emf_record(74, (0, 0, 1024, 1024, len(small_rows)), small_rows),
                                   emf_record(43, (0, 0, 1000, 1000))]))
narrow_bands = rgn_data([(16 * k, 2 * y, 16 * k + 8, 2 * y + 1) for y in range(1000) for k in range(4)])
write('metafile/seeds', 'region-bands-under-rectangle.emf',
      emf(64, 2000, brush + [emf_record(75, (len(narrow_bands), 5), narrow_bands), emf_record(43, (0, 0, 64, 2000))]))
