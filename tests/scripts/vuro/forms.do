* The four forms of the vuro command
* one statement, which may go on over further lines
vuro x = 1
vuro (x,
2)
* one statement on one line: an incomplete statement stops
vuro: x = (1,
vuro: if (x) y = 1
* several statements on a line run in turn; an assignment shows nothing
vuro: a = 1; b = 2; a + b
* a block goes on after an error and ends at a line beginning with end
vuro
a = 10
a + "s"
nosuch(1)
a
end
* a block that stops at the first error skips the rest of the block
vuro:
a = 20
a + "s"
a = 30
a
end
vuro: a
* if reads ahead for else, also across a line end; the block's end stays the block's
vuro
if (a == 20) b = 1
else b = 2
b
if (a == 20) b = 3
end
vuro: b
* housekeeping lines inside a block
vuro
c = 5
vuro which rows
#which rows
vuro q extra
vuro nonsense
vuro set vemostrict on
vuro set linesize 80
vuro dorir display 1 + 1
end
query vuro
set vemostrict off
* a line holding only a comment
vuro
/* nothing here */
c /* the value */
end
* the word end inside an unfinished statement ends the block
vuro
x = (1,
end
vuro: x
* in a program
program define tv
    vuro: x = 41
    m: x + 1
end
tv
* a block in a false branch is passed over
if 0 {
vuro
c = 6
end
}
vuro: c
* a block that reaches the end of its do-file
do eof
vuro: c
