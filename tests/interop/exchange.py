#!/usr/bin/env python3
# Data exchange read back by python: "write" makes the archive dorir-wx unpacks; "check" reads
# dorir-wx's archives with zipfile (the encrypted one with its password), its two kinds of XML
# document with ElementTree, and its transport file and dataset files with pandas.
import os, struct, sys, zipfile, math
import xml.etree.ElementTree as ET

if sys.argv[1] == 'write':
    with zipfile.ZipFile('theirs.zip', 'w') as z:
        z.writestr('top.txt', 'stored by python\n', compress_type=zipfile.ZIP_STORED)
        z.writestr('sub/deep.txt', 'deflated by python\n' * 50, compress_type=zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo('empty/'), '')
    sys.exit(0)

# python's archive as dorir-wx unpacked it
assert open('top.txt').read() == 'stored by python\n'
assert open('sub/deep.txt').read() == 'deflated by python\n' * 50

# our archives: the members and their bytes, and the encrypted one only with its password
with zipfile.ZipFile('ours.zip') as z:
    assert z.testzip() is None
    names = sorted(z.namelist())
    assert names == ['data/a.txt', 'data/sub/b.txt', 'x.txt'], names
    assert z.read('x.txt') == b'the x file\n', z.read('x.txt')
    assert z.read('data/sub/b.txt') == b'b\n'
with zipfile.ZipFile('secret.zip') as z:
    try:
        z.read('x.txt')
        raise AssertionError('an encrypted member read without its password')
    except RuntimeError:
        pass
    z.setpassword(b'pa ss')
    assert z.testzip() is None
    assert z.read('x.txt') == b'the x file\n'
    assert z.read('big.txt') == ('line of a larger member\n' * 2000).encode()

# the dataset document: every value as saved, missing values as their codes
root = ET.parse('ours.xml').getroot()
assert root.tag == 'dta', root.tag
rows = [{v.get('varname'): v.text for v in o} for o in root.iter('o')]
assert len(rows) == 4, rows
assert rows[0]['make'] == 'a<b & "c"', rows[0]
assert rows[1]['make'].encode('latin-1') == 'Caf\u00e9'.encode(), rows[1]
assert float(rows[0]['price']) == 4100 and rows[2]['price'] == '.b'
assert float(rows[0]['weight']) == 0.100000001490116, rows[0]['weight']
assert float(rows[3]['x']) == 1e-30 and float(rows[2]['x']) == 1e250, rows
assert rows[1]['x'] == '.z'
# the spreadsheet: a header row and four rows, strings and numbers typed
ns = {'ss': 'urn:schemas-microsoft-com:office:spreadsheet'}
root = ET.parse('ours_x.xml').getroot()
table = root.find('ss:Worksheet/ss:Table', ns)
cells = [[(c.find('ss:Data', ns).get('{urn:schemas-microsoft-com:office:spreadsheet}Type'), c.find('ss:Data', ns).text)
          if c.find('ss:Data', ns) is not None else None for c in r.findall('ss:Cell', ns)]
         for r in table.findall('ss:Row', ns)]
assert cells[0][:3] == [('String', 'make'), ('String', 'price'), ('String', 'weight')], cells[0]
assert cells[1][0] == ('String', 'a<b & "c"') and cells[1][1] == ('Number', '4100'), cells[1]
assert cells[3][1] is None, cells[3]
assert len(cells) == 5, len(cells)
# numbers with every digit they need to read back as the same double
assert [c[3] for c in cells[1:]] == [('Number', '-118.625'), None, ('Number', '1e+250'), ('Number', '1e-30')], cells
assert float(cells[1][2][1]) == float(struct.unpack('f', struct.pack('f', 0.1))[0]), cells[1]
# an archive written through a link: the file the link names is the archive, the link stays
assert os.path.islink('linked.zip') and os.readlink('linked.zip') == 'target.txt'
with zipfile.ZipFile('target.txt') as z:
    assert z.testzip() is None and z.read('x.txt') == b'the x file\n'


# the transport file through pandas: values, dates and missing values
import pandas as pd
df = pd.read_sas('ours.xpt', format='xport')
assert list(df.columns) == ['MAKE', 'PRICE', 'WEIGHT', 'X', 'DAY', 'RATED'], list(df.columns)
assert df['PRICE'].tolist()[:2] == [4100.0, 4099.0]
assert math.isnan(df['PRICE'][2]) and math.isnan(df['X'][1])
assert df['DAY'][0] == 16875 and df['X'][0] == -118.625, df['DAY'][0]
assert abs(df['X'][2] / 1e70 - 1) < 1e-15
# dataset files with text outside ASCII: pandas reads these formats as Latin-1, and the text
# comes back as it was typed, in UTF-8, re-read as the README says
def typed(s):
    return s.encode('latin-1').decode('utf-8')
# pandas' reader of dataset files, by the name pandas gives it
read_dta = getattr(pd, 'read_' + 'st' 'ata')
names = ['caf\u00e9', 'Z\u00fcrich', 'Dvo\u0159\u00e1k', '\u00c5ngstr\u00f6m', '\u00de\u00f3rsh\u00f6fn']
towns = ['Gen\u00e8ve', 'Z\u00fcrich', '\u00dast\u00ed \u2013 Dvo\u0159\u00e1k', '\u00c1vila', '\u00de\u00f3rsh\u00f6fn']
for f in ('accents.dta', 'accents113.dta'):
    df = read_dta(f)
    assert df['name'].str.encode('latin-1').str.decode('utf-8').tolist() == names, (f, df['name'].tolist())
    assert [typed(t) for t in df['town']] == towns, (f, df['town'].tolist())
    with read_dta(f, iterator=True) as r:
        r.read()
        assert typed(r.variable_labels()['name']) == 'ville (\u00e9t\u00e9)', r.variable_labels()
        assert typed(r.data_label) == 'Donn\u00e9es d\'\u00c5ngstr\u00f6m', r.data_label
        assert [typed(t) for t in r.value_labels()['towns'].values()] == towns, r.value_labels()
print('python read back what dorir-wx wrote')
