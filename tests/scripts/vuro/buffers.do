* Binary buffers: formats, byte orders, integer missing codes, floats and strings
vuro
// widths and kinds; malformed formats
F = ("%8z", "%4z", "%4b", "%4bs", "%4bu", "%2b", "%2bs", "%2bu", "%1b", "%1bs", "%1bu", "%10s", "%10S", "%0s")
L = N = J(1, cols(F), .)
for (k = 1; k <= cols(F); k++) { L[k] = bufbfmtlen(F[k]); N[k] = bufbfmtisnum(F[k]); }
(L \ N)
bufbfmtlen("%3z")
bufbfmtlen("%4bx")
bufbfmtlen("%-5s")
bufbfmtlen("%s")
bufbfmtlen("%8Z")
bufbfmtlen("%" + "0" * 16 + "5s")
bufbfmtlen("%" + "0" * 17 + "5s")
bufbfmtlen("%99999999999s")
bufbfmtisnum(("%8z", "%4z"))
// byte order: HILO (1) reverses, LOHI (2) does not; read back with the same order
B = "  "; bufput((2\100), B, 0, "%2bu", 258); ascii(B)
bufget((2\100), B, 0, "%2bu")
bufput((1\100), B, 0, "%2bu", 258); ascii(B)
(bufget((1\100), B, 0, "%2bu"), bufget((2\100), B, 0, "%2bu"))
B = 8 * " "; bufput((1\1010), B, 0, "%8z", -2.5); (ascii(B), bufget((1\1010), B, 0, "%8z"))
// one-byte integers with missing codes, and the reading of codes back
B = 8 * " "; bufput((2\100), B, 0, "%1b", (100, 101, 127.9, .a, -127.9, -128, .z, 3e9)); ascii(B)
bufget((2\100), B, 0, "%1b", 8)
B = char(127); bufget((2\100), B, 0, "%1b")
// saturation of the plain signed and unsigned formats
B = 16 * " "; bufput((2\100), B, 0, "%4bs", (-3e9, 3e9, -7.9, .)); bufget((2\100), B, 0, "%4bs", 4)
bufput((2\100), B, 0, "%4bu", (-1, -5e9, ., 7.9)); bufget((2\100), B, 0, "%4bu", 4)
bufput((2\100), B, 0, "%2bs", (-40000, 40000, -3, .a)); bufget((2\100), B, 0, "%2bs", 4)
bufput((2\100), B, 0, "%2b", (32740, 32741, .b, -5)); bufget((2\100), B, 0, "%2b", 4)
bufput((2\100), B, 0, "%4b", (2147483620, 2147483621, .c, 5e9)); bufget((2\100), B, 0, "%4b", 4)
bufput((2\100), B, 0, "%1bu", (-1, 255, 300, 7)); bufget((2\100), B, 0, "%1bu", 4)
// floats: underflow to 0, overflow to ., missing codes kept
B = 16 * " "; bufput((1\100), B, 0, "%4z", (1e-40, 1e39, .b, 1.5)); bufget((1\100), B, 0, "%4z", 4)
// strings: cut at the width, padded with NUL bytes; s stops at the first NUL, S keeps all
B = "abcdef"; bufput((2\100), B, 0, "%4s", "abcdef"); B
bufput((2\100), B, 0, "%4s", "ab"); ascii(B)
(bufget((2\100), B, 0, "%4s"), strofreal(strlen(bufget((2\100), B, 0, "%4S"))))
strlen(bufget((2\100), B, 0, "%2S", 1, 3))
// shapes: rows filled first; empty results
B = char((1, 2, 3, 4, 5, 6)); bufget((2\100), B, 0, "%1bu", 2, 3)
(rows(bufget((2\100), B, 0, "%1bu", 0, 3)), cols(bufget((2\100), B, 0, "%1bu", 2, 0)))
bufget((2\100), B, 0, "%1bu", -1, 3)
// a field past the end fails and leaves B as it was; exactly the whole buffer is allowed
B = "abcd"; bufput((2\100), B, 1, "%4s", "xy")
B
bufput((2\100), B, 0, "%4s", "wxyz"); B
bufget((2\100), B, 2, "%1bu", 3)
bufget((2\100), B, -1, "%1bu")
// the control vector
bufget((1\99), B, 0, "%1bu")
bufget((3\1000), B, 0, "%1bu")
bufget((1\100\1), B, 0, "%1bu")
bufget((1, 100), B, 0, "%1bu")
bufget((2\100), B, 0, "%9q")
// arguments of the wrong kind
bufput((2\100), B, 0, "%1bu", "a")
bufput((2\100), B, 0, "%1s", 1)
bufput((2\100), B, 0, "%1s", 1i)
bufput((2\100), 1, 0, "%1s", "a")
bufput((2\100), ("a", "b"), 0, "%1s", "a")
end
