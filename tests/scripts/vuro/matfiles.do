* Matrix files: records that fputmatrix writes and fgetmatrix reads, in both byte orders
vuro
real scalar samefile(string scalar a, string scalar b) {
  fa = fopen(a, "r")
  fb = fopen(b, "r")
  x = fread(fa, 100000)
  y = fread(fb, 100000)
  fclose(fa)
  fclose(fb)
  return(x == y)
}
struct pair {
  real scalar a
  string scalar b
}
real scalar f(real scalar x) return(x)
struct pair scalar mkpair() {
  struct pair scalar r
  r.a = 3
  r.b = "three"
  return(r)
}
string scalar pairtext(struct pair scalar r) return(r.b * r.a)
// a real 2 x 3: 125 bytes, the same as the record written by hand
A = (1,2,3\4,5,6)
fh = fopen("a.bin", "w")
fputmatrix(fh, A)
_fseek(fh, 0, 1)
fclose(fh)
samefile("a.bin", "a23le.bin")
fh = fopen("a.bin", "r")
fread(fh, 5)
fclose(fh)
// records of a big-endian writer
fh = fopen("a23be.bin", "r")
fgetmatrix(fh) == A
fclose(fh)
fh = fopen("pbe.bin", "r")
q = fgetmatrix(fh)
fclose(fh)
q[1] == q[2]
*q[2]
fh = fopen("sbe.bin", "r")
s = fgetmatrix(fh)
fclose(fh)
s[1]
s[2] == ""
s[3] == "x"
fh = fopen("cbe.bin", "r")
fgetmatrix(fh)
fclose(fh)
// the other record form, "VOTOP" ... "POTOV", in both byte orders: the
// same matrices, shared pointers kept; its top with the other form's bottom
// is no record
fh = fopen("a23vle.bin", "r")
fgetmatrix(fh) == A
fclose(fh)
fh = fopen("pvbe.bin", "r")
q = fgetmatrix(fh)
fclose(fh)
q[1] == q[2]
*q[2]
fh = fopen("svbe.bin", "r")
fgetmatrix(fh) == s
fclose(fh)
fh = fopen("a23vmix.bin", "r")
_fgetmatrix(fh)
fstatus(fh)
fclose(fh)
// every element type, empty shapes, shared and circular pointers, one record after another
fh = fopen("all.bin", "w")
fputmatrix(fh, J(0, 5, .))
fputmatrix(fh, J(3, 0, ""))
fputmatrix(fh, ("a", "", "b" \ "c", "d", "e"))
fputmatrix(fh, (1+2i, 3-4i))
p = (&A, &A)
fputmatrix(fh, p)
c = J(1, 2, NULL)
c[1] = &c
fputmatrix(fh, c)
fputmatrix(fh, &f())
fputmatrix(fh, mkpair())
fclose(fh)
fh = fopen("all.bin", "r")
x = fgetmatrix(fh)
rows(x)
cols(x)
isreal(x)
x = fgetmatrix(fh)
rows(x)
cols(x)
isstring(x)
fgetmatrix(fh)
fgetmatrix(fh)
x = fgetmatrix(fh)
x[1] == x[2]
*x[1]
x = fgetmatrix(fh)
x[1] == (*x[1])[1]
x[2] == NULL
x = fgetmatrix(fh)
x == NULL
x = fgetmatrix(fh)
eltype(x)
pairtext(x)
x = fgetmatrix(fh)
rows(x) + cols(x)
fstatus(fh)
fclose(fh)
// records cut short or not records at all: 610 from fgetmatrix, void and -610 from _fgetmatrix
fh = fopen("a.bin", "r")
head = fread(fh, 100)
fclose(fh)
fh = fopen("cut.bin", "w")
fwrite(fh, head)
fclose(fh)
fh = fopen("cut.bin", "r")
fgetmatrix(fh)
_fseek(fh, 0, -1)
x = _fgetmatrix(fh)
rows(x) + cols(x)
fstatus(fh)
fclose(fh)
fh = fopen("junk.bin", "w")
fwrite(fh, "MOTOP and then nothing of a record")
fclose(fh)
fh = fopen("junk.bin", "r")
fgetmatrix(fh)
fclose(fh)
// the mode must allow the direction
fh = fopen("a.bin", "r")
fputmatrix(fh, A)
_fputmatrix(fh, A)
fclose(fh)
fh = fopen("new.bin", "w")
fgetmatrix(fh)
fclose(fh)
end
