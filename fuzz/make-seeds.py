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
