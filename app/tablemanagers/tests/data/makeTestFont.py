#!/usr/bin/env python3
# Writes the tests' own TrueType faces: family "Kvn Test Sans", every
# printable ASCII, Latin-1 and Greek letter drawn as one square, in the weight and
# slant given. Usage: makeTestFont.py <file> <weight> <italic 0|1>
import struct, sys

def checksum(data):
    data += b'\0' * (-len(data) % 4)
    return sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF

def font(weight, italic):
    style = ('Bold ' if weight >= 700 else '') + ('Italic' if italic else '')
    style = style.strip() or 'Regular'
    family = 'Kvn Test Sans'
    codes = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + [c for c in range(0x386, 0x3CF) if c not in (0x387, 0x38B, 0x38D, 0x3A2)]
    square = struct.pack('>hhhhh', 1, 0, 0, 500, 700) + struct.pack('>H', 3) + struct.pack('>H', 0) \
        + bytes([1, 1, 1, 1]) + struct.pack('>hhhh', 0, 500, 0, -500) + struct.pack('>hhhh', 0, 0, 700, 0)
    square += b'\0' * (-len(square) % 4)
    glyphs = 1 + len(codes)
    # .notdef is empty; every other glyph is the same square.
    glyf = square * (glyphs - 1)
    loca = struct.pack('>%dH' % (glyphs + 1), 0, *[i * len(square) // 2 for i in range(glyphs)])
    hmtx = struct.pack('>Hh', 600, 0) * glyphs
    # cmap format 4 with one segment per run of codes.
    runs, start = [], codes[0]
    for a, b in zip(codes, codes[1:] + [None]):
        if b != a + 1:
            runs.append((start, a)); start = b
    runs.append((0xFFFF, 0xFFFF))
    n = len(runs)
    ends = b''.join(struct.pack('>H', e) for s, e in runs)
    starts = b''.join(struct.pack('>H', s) for s, e in runs)
    deltas, first = b'', 1
    for s_, e_ in runs:
        d = 1 if s_ == 0xFFFF else (first - s_) % 0x10000
        deltas += struct.pack('>H', d)
        first += e_ - s_ + 1
    offsets = b'\0\0' * n
    sub = struct.pack('>HHHHHHH', 4, 0, 0, 2 * n, 0, 0, 0) + ends + b'\0\0' + starts + deltas + offsets
    sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
    cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub
    head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                       0, 0, 500, 700, (1 if weight >= 700 else 0) | (2 if italic else 0), 8, 2, 0, 0)
    hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x10000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, glyphs)
    maxp = struct.pack('>IHHHHHHHHHHHHHH', 0x10000, glyphs, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    selection = (1 if italic else 0) | (0x20 if weight >= 700 else 0) | (0x40 if weight < 700 and not italic else 0)
    os2 = struct.pack('>HhHHHhhhhhhhhhhh', 4, 600, weight, 5, 0, 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0)
    os2 += bytes(10)                                    # panose
    os2 += struct.pack('>IIII', 0x80000001, 0, 0, 0)   # Latin and Greek ranges
    os2 += b'KVN '
    os2 += struct.pack('>HHHhhhHH', selection, 0x20, 0x3C9, 800, -200, 0, 800, 200)
    os2 += struct.pack('>II', 0x00000009, 0)          # Latin 1 and Greek code pages
    os2 += struct.pack('>hhHHH', 500, 700, 0, 0x20, 1)
    names = [(1, family), (2, style), (4, family + ' ' + style), (6, 'KvnTestSans-' + style.replace(' ', ''))]
    records, strings = b'', b''
    for nid, text in names:
        data = text.encode('utf-16-be')
        records += struct.pack('>HHHHHH', 3, 1, 0x409, nid, len(data), len(strings))
        strings += data
    name = struct.pack('>HHH', 0, len(names), 6 + 12 * len(names)) + records + strings
    post = struct.pack('>IIhhIIIII', 0x30000, 0, 0, 0, 0, 0, 0, 0, 0)
    tables = {b'OS/2': os2, b'cmap': cmap, b'glyf': glyf, b'head': head, b'hhea': hhea, b'hmtx': hmtx,
              b'loca': loca, b'maxp': maxp, b'name': name, b'post': post}
    tags = sorted(tables)
    count = len(tags)
    out = struct.pack('>IHHHH', 0x10000, count, 128, 3, count * 16 - 128)
    offset = 12 + 16 * count
    body = b''
    for tag in tags:
        data = tables[tag]
        out += struct.pack('>4sIII', tag, checksum(data), offset + len(body), len(data))
        body += data + b'\0' * (-len(data) % 4)
    whole = out + body
    adjust = (0xB1B0AFBA - checksum(whole)) & 0xFFFFFFFF
    at = offset + body.index(head) + 8
    return whole[:at] + struct.pack('>I', adjust) + whole[at + 4:]

if __name__ == '__main__':
    open(sys.argv[1], 'wb').write(font(int(sys.argv[2]), sys.argv[3] == '1'))
