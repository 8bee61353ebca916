CREATE TABLE fromfile (n INTEGER, s VARCHAR(20));
INSERT INTO fromfile VALUES (1, 'a;b');
INSERT INTO fromfile VALUES (2, 'it''s; fine');
-- a quote after a backslash does not count: \' ;
SELECT n, s FROM fromfile;
-- the last statement has no semicolon and runs all the same: unrun, it would be lost work
INSERT INTO fromfile VALUES (3, 'last, without its semicolon')
