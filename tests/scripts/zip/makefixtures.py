#!/usr/bin/env python3
# Writes the archives of zip.do that dorir-wx cannot make itself, with python's zipfile, into
# zip.files/: a member packed with bzip2, member names of 256 bytes and more (one with an
# element longer than a file name may be), and a member whose bytes no longer match its CRC.
import os, zipfile

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'zip.files')

with zipfile.ZipFile(os.path.join(here, 'bzip2.zip'), 'w') as z:
    z.writestr('plain.txt', 'stored\n', compress_type=zipfile.ZIP_STORED)
    z.writestr('packed.txt', 'packed with bzip2\n' * 20, compress_type=zipfile.ZIP_BZIP2)

with zipfile.ZipFile(os.path.join(here, 'longnames.zip'), 'w') as z:
    z.writestr('d/' + 'n' * 250 + '/' + 'm' * 60 + '.txt', 'a name of 316 bytes\n')
    z.writestr('x' * 300 + '.txt', 'an element of 304 bytes\n')

path = os.path.join(here, 'badcrc.zip')
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('good.txt', 'good\n', compress_type=zipfile.ZIP_STORED)
    z.writestr('bad.txt', 'these bytes will be changed\n', compress_type=zipfile.ZIP_STORED)
data = bytearray(open(path, 'rb').read())
at = data.find(b'these bytes')
data[at] = ord('T')
open(path, 'wb').write(data)
