CREATE TABLE fromfile (n INTEGER, s VARCHAR(20));
INSERT INTO fromfile VALUES (1, 'a;b');
INSERT INTO fromfile VALUES (2, 'it''s; fine');
-- a quote after a backslash does not count: \' ;
SELECT n, s FROM fromfile;
INSERT INTO fromfile VALUES (3, 'last, without its semicolon')
