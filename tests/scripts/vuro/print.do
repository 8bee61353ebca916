* Printing of results
* scalars: two blanks and the value
vuro: 42
vuro: -1.5
vuro: 1e20
vuro: .
vuro: .a
vuro: 123456789012
* complex values
vuro: 1 + 2i
vuro: 1 - 2i
vuro: 0 + 3i
vuro: 4 + 0i
vuro: 0i
vuro: . + 2i
* strings: the whole string as it is, braces included
vuro: "hello"
vuro: "{res}not markup{txt}"
vuro: ""
* a matrix is a boxed table with row and column numbers
vuro: (1,2,3 \ 4,5,6)
vuro: (-1.25, ., 1e10 \ 0, .b, 3)
vuro: ("a", "bb" \ "ccc", "")
vuro: (NULL, NULL)
* symmetric matrices show their lower triangle
vuro: (1,2 \ 2,1)
vuro: ("a", "b" \ "b", "c")
vuro: (1, 2+1i \ 2-1i, 3)
vuro: (1, 2+1i \ 2+1i, 3)
vuro: (NULL, NULL \ NULL, NULL)
* a matrix too wide for the line is shown in blocks of columns
set linesize 40
vuro: (1,2,3,4,5,6,7,8,9,10,11,12 \ 13,14,15,16,17,18,19,20,21,22,23,24)
* when not even one column fits, element by element
vuro: ("a string far longer than the line can hold, so no column fits at all", "b" \ "c", "d")
set linesize 79
* nothing is shown of an empty matrix, or under quietly
vuro: VOID
quietly vuro: 1
capture vuro: 1
if _rc != 0 error 9
vuro: (void) 1
