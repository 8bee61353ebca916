#!/usr/bin/env python3
# Writes the transport files the xpt script tests read (into fdause.files/): members with every
# kind of variable, value-label files, and damaged files. Run it again after changing it.
import math, os, struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'fdause.files')

LIB = b'HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000  '
MEM = b'HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140  '
DSC = b'HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000  '
OBS = b'HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000  '
STAMP = b'01JAN20:00:00:00'


def pad(b, n):
    return b + b' ' * (-len(b) % n)


def text(s, n):
    s = s.encode('latin-1')[:n]
    return s + b' ' * (n - len(s))


def ibm(x):
    """8 bytes of IBM hexadecimal floating point."""
    if x == 0:
        return bytes(8)
    sign = 0x80 if x < 0 else 0
    x = abs(x)
    e = 64
    while x >= 1:
        x /= 16
        e += 1
    while x < 1 / 16:
        x *= 16
        e -= 1
    f = int(x * 2 ** 56)
    return bytes([sign | e]) + f.to_bytes(7, 'big')


def library():
    return LIB + text('SAS     SAS     SASLIB  6.06    bsd4.2', 64) + STAMP + STAMP + b' ' * 64


def member(name, variables, rows, stamp=STAMP):
    """variables: (name, type 1 numeric / 2 string, length, label, format); rows: lists of
    already encoded values (bytes of the variable's length)."""
    out = MEM + DSC
    out += text('SAS', 8) + text(name, 8) + text('SASDATA 6.06    bsd4.2', 48) + stamp
    out += stamp + b' ' * 64
    out += pad(b'HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000' + b'%04d' % len(variables)
               + b'00000000000000000000', 80)
    ns, pos = b'', 0
    for i, (vn, vt, vl, lab, fmt) in enumerate(variables):
        ns += struct.pack('>hhhh', vt, 0, vl, i + 1) + text(vn, 8) + text(lab, 40) + text(fmt, 8)
        ns += struct.pack('>hhh', 0, 0, 0) + b'  ' + b' ' * 8 + struct.pack('>hhi', 0, 0, pos) + bytes(52)
        pos += vl
    out += pad(ns, 80) + OBS
    data = b''.join(b''.join(r) for r in rows)
    return out + pad(data, 80)


def write(name, content):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(content)


def num(x):
    return ibm(x)


def code(c):
    return bytes([ord(c)]) + bytes(7)


def s(v, n):
    return text(v, n)


# Every kind of variable: formats classed as date, datetime, time and user formats, a string
# longer than the longest string type, numbers of 3 bytes, missing codes, an unnormalised
# fraction and a code byte that is no missing value.
kinds = [('d', 1, 8, 'a date', 'DATE'), ('dt', 1, 8, 'a datetime', 'DATETIME'), ('t', 1, 8, '', 'TIME'),
         ('u', 1, 8, 'user format', 'NOTABLE'), ('lng', 2, 300, 'long string', ''), ('short', 1, 3, '', ''),
         ('m', 1, 8, '', 'BEST')]
rows = [
    [num(16876), num(1.5e9), num(3600), num(1), s('x' * 250 + 'END', 300), ibm(1.0)[:3], code('.')],
    [code('A'), code('Z'), code('_'), num(2), s('short', 300), ibm(100.0)[:3], code('Q')],
    [num(-1), bytes(8), num(0.5), num(3), s('', 300), bytes(3), bytes([0x80]) + bytes(7)],
    [bytes([0x41, 0x01]) + bytes(6), num(-118.625), num(0.1), code('.'), s('  lead', 300), ibm(-2.0)[:3], num(1e-70)],
]
write('kinds.xpt', library() + member('KINDS', kinds, rows))

# Two members; a member without observations before another one.
first = member('FIRST', [('a', 1, 8, '', '')], [[num(1)], [num(2)]])
second = member('SECOND', [('b', 2, 4, '', '')], [[s('two', 4)]])
write('two.xpt', library() + first + second)
empty = member('NONE', [('a', 1, 8, '', '')], [])
write('emptyfirst.xpt', library() + empty + second)
write('nomembers.xpt', library())
write('notxpt.xpt', b'plain text, not a transport file'.ljust(80) * 2)
write('reserved.xpt', library() + member('R', [('in', 1, 8, '', '')], [[num(1)]]))

# String-only observations: a blank last observation is taken for padding.
write('blanklast.xpt', library() + member('S', [('s', 2, 10, '', '')], [[s('a', 10)], [s('', 10)]]))

# Damaged files.
good = library() + member('G', [('x', 1, 8, '', '')], [[num(1)], [num(2)], [num(3)]])
write('short.xpt', good[:-30])
bad = bytearray(good)
at = good.index(b'HEADER RECORD*******NAMESTR')
bad[at + 54:at + 58] = b'00x1'
write('badcount.xpt', bytes(bad))
bad = bytearray(good)
bad[at + 80 + 1] = 7
write('badtype.xpt', bytes(bad))
bad = bytearray(good)
bad[at + 80 + 4:at + 80 + 6] = b'\x00\x09'
write('badlength.xpt', bytes(bad))
bad = bytearray(good)
obs = good.index(OBS)
bad[obs:obs + 3] = b'XXX'
write('badobs.xpt', bytes(bad))
# Observations of 160 bytes: a file that ends at the card boundary inside the first one.
wide = member('W', [('v%d' % i, 1, 8, '', '') for i in range(20)], [[num(i) for i in range(20)]])
whole = library() + wide
write('cutobs.xpt', whole[:whole.index(OBS) + 160])

# Value-label files beside transport files, one folder each.
labelled = library() + member('L', [('x', 1, 8, '', 'LAB'), ('y', 1, 8, '', 'YES'), ('s', 2, 4, '', '')],
                                 [[num(1), num(0), s('a', 4)], [num(2), num(1), s('b', 4)]])
fmtvars = [('FMTNAME', 2, 8, '', ''), ('START', 2, 12, '', ''), ('LABEL', 2, 40, '', '')]
def fmts(rows, variables=fmtvars):
    return library() + member('FORMATS', variables, [[s(c, v[2]) for c, v in zip(r, variables)] for r in rows])
write('lab/data.xpt', labelled)
write('lab/formats.xpf', fmts([('LAB', '1', 'one'), ('LAB', '2', 'a much longer label'), ('LAB', '1', 'first stays'),
                               ('YES', '0', 'no'), ('YES', '1', 'yes'), ('YES', '.a', 'not asked')]))
write('interleaved/data.xpt', labelled)
write('interleaved/formats.xpf', fmts([('LAB', '1', 'one'), ('YES', '0', 'no'), ('LAB', '2', 'two')]))
write('fraction/data.xpt', labelled)
write('fraction/formats.xpf', fmts([('LAB', '1.5', 'one and a half')]))
write('ranges/data.xpt', labelled)
write('ranges/formats.xpf', fmts([('LAB', '1', 'one', '2', 'N')], fmtvars + [('END', 2, 12, '', ''), ('TYPE', 2, 1, '', '')]))
write('chars/data.xpt', labelled)
write('chars/formats.xpf', fmts([('LAB', '1', 'one', '1', 'C')], fmtvars + [('END', 2, 12, '', ''), ('TYPE', 2, 1, '', '')]))
write('nolabels/data.xpt', labelled)
write('stringfmt/data.xpt', library() + member('S', [('s', 2, 4, '', 'LAB')], [[s('a', 4)]]))
