#!/usr/bin/env python3
# The SQLite database of the odbc test: "make" creates it, "check" reads back with python's
# sqlite3 what odbc insert and update wrote, and that the names given to odbc load never ran
# as SQL.
import sqlite3, sys

db = sys.argv[2] if len(sys.argv) > 2 else 'test.db'
con = sqlite3.connect(db)
if sys.argv[1] == 'make':
    con.executescript('''
        CREATE TABLE t (id INTEGER, name VARCHAR(300), day DATE, "First Name" VARCHAR(20), blb BLOB,
                        x DOUBLE, sm SMALLINT, ts TIMESTAMP, tm TIME, flag BIT, big BIGINT, "2nd" INTEGER);
        INSERT INTO t VALUES (1, 'alpha', '2006-03-15', 'Ann', x'00', 1.5, 3, '2001-02-03 04:05:06.7',
                              '13:14:15', 1, 9000000000, 7);
        INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
        INSERT INTO t VALUES (3, 'a value longer than the box is wide, so that it wraps onto a second line of the box', '1999-12-31',
                              'Cy', NULL, -2.25, 200, NULL, NULL, 0, 1, 2);
        CREATE TABLE keys (k DOUBLE, v VARCHAR(10));
        INSERT INTO keys VALUES (0.1, 'old'), (2.5, 'old'), (3, 'old');
    ''')
    con.commit()
elif sys.argv[1] == 'check':
    rows = con.execute('SELECT a, s FROM made ORDER BY rowid').fetchall()
    assert rows == [(1.5, "it's"), (None, 'x'), (0.1, 'a;b')], rows
    rows = con.execute('SELECT * FROM renamed ORDER BY rowid').fetchall()
    assert rows == [(1.5, "it's"), (None, 'x'), (0.1, 'a;b')], rows
    rows = con.execute('SELECT * FROM "two words" ORDER BY rowid').fetchall()
    assert rows == [(1.5, "it's"), (None, 'x'), (0.1, 'a;b')], rows
    rows = con.execute('SELECT n, w FROM ranged ORDER BY rowid').fetchall()
    assert rows == [(3, 'c'), (1, 'a'), (2, 'b')], rows
    rows = con.execute('SELECT k, v FROM keys ORDER BY k').fetchall()
    assert rows == [(0.1, 'new'), (2.5, 'new'), (3.0, 'old')], rows
    rows = con.execute('SELECT count(*) FROM t').fetchone()
    assert rows == (4,), rows
    # 3 comes from the last statement of statements.sql, which has no ";" and runs all the same
    rows = con.execute('SELECT n FROM fromfile ORDER BY n').fetchall()
    assert rows == [(1,), (2,), (3,)], rows
    print('sqlite3 read back what odbc wrote')
