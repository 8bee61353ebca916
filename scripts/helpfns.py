"""The texts of the expression functions for the help pages "functions" and "dates" that
scripts/mkhelp.py writes. One entry a function (its synonyms share the entry): the page
section, the names, the arguments as the user writes them, and what it returns, over which
domain, and what it gives outside it. mkhelp.py joins the entries with the rows of the
function table (engine/expr/fcntab.cpp): every row needs an entry, and an entry's argument
count must be the row's. Entries whose names are in no table are the forms the compiler
treats apart (variable or mixed arguments, text arguments, versions)."""

FNS = []

# Sections of the pages, in the order shown, with their headings. The date and clock sections
# are shown on the page "dates"; the others on "functions".
SECTIONS = [
    ("math", "functions", "Mathematical functions"),
    ("prob", "functions", "Probability distributions and densities"),
    ("random", "functions", "Random numbers"),
    ("string", "functions", "String functions"),
    ("list", "functions", "Lists, ranges and recoding"),
    ("matrix", "functions", "Matrix functions"),
    ("program", "functions", "Programming functions"),
    ("old", "functions", "Functions kept for older versions and the system's own programs"),
    ("date", "dates", "Date functions"),
    ("clock", "dates", "Clock functions"),
]


def F(section, names, args, text):
    FNS.append((section, names.split(), args, text))


# ---- mathematical -----------------------------------------------------------------------------
F("math", "abs", "x", "the absolute value of x; missing when x is missing.")
F("math", "ceil", "x", "the smallest integer not below x; a missing x is returned unchanged.")
F("math", "floor", "x", "the largest integer not above x; a missing x is returned unchanged.")
F("math", "int trunc", "x", "x with its fractional part removed (rounded toward 0); a missing x is returned unchanged.")
F("math", "round", "x [, y]",
  "x rounded to the nearest multiple of y (1 when y is left out); missing when either argument is missing.")
F("math", "float", "x", "x rounded to the precision of the {cmd:float} storage type.")
F("math", "exp", "x", "e to the power x; x above 709 gives missing, x below -709 gives 0.")
F("math", "ln log", "x", "the natural logarithm of x; x <= 0 gives missing.")
F("math", "log10", "x", "the base-10 logarithm of x; x <= 0 gives missing.")
F("math", "sqrt", "x", "the square root of x; x < 0 gives missing.")
F("math", "sign", "x", "-1, 0 or 1 by the sign of x; missing when x is missing.")
F("math", "mod", "x, y", "the remainder of x divided by y, x - y*floor(x/y), never negative; missing when either "
  "argument is missing or y <= 0.")
F("math", "max", "x1, x2, ...", "the largest of the non-missing arguments (at least two); {cmd:.} when all are missing.")
F("math", "min", "x1, x2, ...", "the smallest of the non-missing arguments (at least two); {cmd:.} when all are missing.")
F("math", "sin", "x", "the sine of x (radians); x beyond -1e18 or 1e18 gives missing.")
F("math", "cos", "x", "the cosine of x (radians); x beyond -1e18 or 1e18 gives missing.")
F("math", "tan", "x", "the tangent of x (radians); x beyond -1e18 or 1e18, or cos(x) = 0, gives missing.")
F("math", "asin", "x", "the arc sine of x in radians; x outside [-1, 1] gives missing.")
F("math", "acos", "x", "the arc cosine of x in radians; x outside [-1, 1] gives missing.")
F("math", "atan", "x", "the arc tangent of x in radians, -pi/2 to pi/2.")
F("math", "atan2", "y, x", "the angle in radians of the point (x, y), -pi to pi.")
F("math", "tanh", "x", "the hyperbolic tangent of x.")
F("math", "atanh", "x", "the inverse hyperbolic tangent of x; missing unless -1 < x < 1.")
F("math", "logit", "x", "ln(x/(1-x)); missing unless 0 < x < 1.")
F("math", "invlogit", "x", "exp(x)/(1+exp(x)), the inverse of {cmd:logit()}; 0 gives 0.5.")
F("math", "cloglog", "x", "ln(-ln(1-x)); missing unless 0 < x < 1.")
F("math", "invcloglog", "x", "1 - exp(-exp(x)), the inverse of {cmd:cloglog()}; x above 709 gives missing.")
F("math", "lngamma", "x", "the natural logarithm of the gamma function (of its absolute value for negative "
  "non-integers); 0 and negative integers give missing.")
F("math", "lnfactorial", "n", "ln(n!) for an integer n >= 0 (within 1e-5 of an integer); anything else gives missing.")
F("math", "digamma", "x", "the derivative of lngamma(x); 0 and negative integers give missing.")
F("math", "trigamma", "x", "the second derivative of lngamma(x); 0, negative integers and x near 0 give missing.")
F("math", "comb", "n, k", "the number of ways to choose k of n, for integers 0 <= k <= n; otherwise, or when the "
  "result overflows, missing.")
F("math", "reldif", "x, y", "|x-y|/(|y|+1); equal arguments give 0 (also equal missing values); otherwise a "
  "missing argument gives missing.")
F("math", "chop", "x, eps", "the nearest integer when x lies strictly within eps of it (and is not equal to it), else x; "
  "a missing x is returned unchanged; a missing or negative eps gives missing.")
F("math", "clip", "x, a, b", "x limited to [a, b]; a missing bound leaves that side open; b < a gives missing; "
  "a missing x is returned unchanged.")
F("math", "autocode", "x, n, x0, x1", "the upper end of the interval that holds x when [x0, x1] is cut into n equal "
  "intervals; missing unless 0 < n < 1000 and x0 < x1; a missing x is returned unchanged.")
F("math", "binormal binorm", "h, k, r", "the probability that X <= h and Y <= k for standard normal X and Y with "
  "correlation r; missing unless -1 <= r <= 1.")
# ---- probability distributions --------------------------------------------------------------
F("prob", "normal normprob", "z", "the cumulative standard normal distribution at z.")
F("prob", "lnnormal lnormal", "z", "the natural logarithm of {cmd:normal(}{it:z}{cmd:)}, accurate far into the lower tail.")
F("prob", "invnormal invnorm", "p", "the inverse of {cmd:normal()}; missing unless 0 < p < 1.")
F("prob", "normalden", "z [, m [, s]]",
  "the standard normal density at z; with two arguments (x, s) the density at x divided by s (x is not "
  "standardised); with three (x, m, s) the density of the normal with mean m and standard deviation s at x. "
  "s <= 0 gives missing.")
F("prob", "lnnormalden lnormalden lnnormald lnormald", "z [, m [, s]]",
  "the natural logarithm of {cmd:normalden()} with the same arguments; s <= 0 gives missing.")
F("prob", "chi2", "df, x", "the cumulative chi-squared distribution with df degrees of freedom; df from 2e-10 to "
  "2e17; x < 0 gives 0; otherwise missing.")
F("prob", "chi2tail", "df, x", "the upper tail of the chi-squared distribution, 1 - {cmd:chi2()}; x < 0 gives 1; "
  "df as for {cmd:chi2()}.")
F("prob", "invchi2", "df, p", "the x with {cmd:chi2(}{it:df}{cmd:,}{it:x}{cmd:)} = p; missing unless 0 <= p < 1 "
  "and df from 2e-10 to 2e17.")
F("prob", "invchi2tail", "df, q", "the x with {cmd:chi2tail(}{it:df}{cmd:,}{it:x}{cmd:)} = q; missing unless "
  "0 < q <= 1.")
F("prob", "gammap", "a, x", "the cumulative gamma distribution with shape a (the regularised lower incomplete "
  "gamma function); a from 1e-10 to 1e17; x <= 0 gives 0.")
F("prob", "gammaptail", "a, x", "the upper tail 1 - {cmd:gammap()}; x <= 0 gives 1.")
F("prob", "invgammap", "a, p", "the x with {cmd:gammap(}{it:a}{cmd:,}{it:x}{cmd:)} = p; p = 0 gives 0; missing "
  "unless 0 <= p < 1.")
F("prob", "invgammaptail", "a, q", "the x with {cmd:gammaptail(}{it:a}{cmd:,}{it:x}{cmd:)} = q; q = 1 gives 0; "
  "missing unless 0 < q <= 1.")
F("prob", "dgammapda", "a, x", "the derivative of {cmd:gammap()} with respect to a.")
F("prob", "dgammapdx", "a, x", "the derivative of {cmd:gammap()} with respect to x (the gamma density).")
F("prob", "dgammapdada", "a, x", "the second derivative of {cmd:gammap()} with respect to a.")
F("prob", "dgammapdadx", "a, x", "the second derivative of {cmd:gammap()} with respect to a and x.")
F("prob", "dgammapdxdx", "a, x", "the second derivative of {cmd:gammap()} with respect to x.")
F("prob", "gammaden", "a, b, g, x", "the density of the gamma distribution with shape a, scale b and location g "
  "at x; x below g gives 0; a or b <= 0 gives missing.")
F("prob", "ttail", "df, t", "the probability that T > t for Student's t with df degrees of freedom (df from 2e-10 to "
  "2e17); otherwise missing.")
F("prob", "tprob", "df, t", "the two-sided probability that |T| >= |t|; t = 0 gives 1.")
F("prob", "invttail", "df, q", "the t with {cmd:ttail(}{it:df}{cmd:,}{it:t}{cmd:)} = q; missing unless 0 < q < 1.")
F("prob", "tden", "df, t", "the density of Student's t with df degrees of freedom at t; df <= 0 gives missing.")
F("prob", "F", "df1, df2, f", "the cumulative F distribution with df1 and df2 degrees of freedom (each from 2e-10 "
  "to 2e17); f <= 0 gives 0.")
F("prob", "Ftail fprob", "df1, df2, f", "the upper tail 1 - {cmd:F()}; f <= 0 gives 1.")
F("prob", "invF", "df1, df2, p", "the f with {cmd:F(}{it:df1}{cmd:,}{it:df2}{cmd:,}{it:f}{cmd:)} = p; missing "
  "unless 0 <= p < 1.")
F("prob", "invFtail invfprob", "df1, df2, q", "the f with {cmd:Ftail()} = q; missing unless 0 < q <= 1.")
F("prob", "Fden", "df1, df2, f", "the density of the F distribution at f; f < 0 gives 0.")
F("prob", "ibeta", "a, b, x", "the cumulative beta distribution (regularised incomplete beta function) with a and b "
  "from 1e-10 to 1e17; x <= 0 gives 0, x >= 1 gives 1.")
F("prob", "ibetatail", "a, b, x", "the upper tail 1 - {cmd:ibeta()}; x <= 0 gives 1, x >= 1 gives 0.")
F("prob", "invibeta", "a, b, p", "the x with {cmd:ibeta(}{it:a}{cmd:,}{it:b}{cmd:,}{it:x}{cmd:)} = p; p outside "
  "[0, 1] gives missing.")
F("prob", "invibetatail", "a, b, q", "the x with {cmd:ibetatail()} = q; q outside [0, 1] gives missing.")
F("prob", "betaden", "a, b, x", "the density of the beta distribution at x; x outside [0, 1] gives 0; a or b <= 0 "
  "gives missing.")
F("prob", "binomial", "n, k, p", "the probability of k or fewer successes in n trials with success probability p "
  "(n and k taken as integers); k < 0 gives 0, k >= n gives 1; p outside [0, 1] gives missing.")
F("prob", "binomialtail", "n, k, p", "the probability of k or more successes; k <= 0 gives 1, k > n gives 0.")
F("prob", "binomialp", "n, k, p", "the probability of exactly k successes; n from 1 to 1e6 and 0 <= k <= n, else "
  "missing.")
F("prob", "invbinomial", "n, k, P", "the success probability p with {cmd:binomial(}{it:n}{cmd:,}{it:k}{cmd:,}{it:p}"
  "{cmd:)} = P; missing unless 0 < P < 1 and 0 <= k < n.")
F("prob", "invbinomialtail", "n, k, P", "the p with {cmd:binomialtail()} = P; missing unless 0 < P < 1 and 0 < k <= n.")
F("prob", "nbinomial", "n, k, p", "the probability of k or fewer failures before the n-th success (n need not be an "
  "integer, from 1e-10 to 1e17); missing unless 0 < p <= 1.")
F("prob", "nbinomialtail", "n, k, p", "the probability of k or more failures before the n-th success.")
F("prob", "nbinomialp", "n, k, p", "the probability of exactly k failures before the n-th success; n up to 1e6.")
F("prob", "invnbinomial", "n, k, P", "the p with {cmd:nbinomial()} = P; missing unless 0 < P < 1.")
F("prob", "invnbinomialtail", "n, k, Q", "the p with {cmd:nbinomialtail()} = Q; missing unless 0 < Q < 1 and k > 0.")
F("prob", "poisson", "m, k", "the probability of k or fewer events for a Poisson count with mean m (m from 1e-10 "
  "below 2^53, k taken as an integer >= 0).")
F("prob", "poissontail", "m, k", "the probability of k or more events; k = 0 gives 1.")
F("prob", "poissonp", "m, k", "the probability of exactly k events; m up to 1e8, k up to 1e9.")
F("prob", "invpoisson", "k, p", "the mean m with {cmd:poisson(}{it:m}{cmd:,}{it:k}{cmd:)} = p; missing unless "
  "0 < p < 1.")
F("prob", "invpoissontail", "k, q", "the mean m with {cmd:poissontail()} = q; missing unless 0 < q < 1 and k > 0.")
F("prob", "hypergeometric", "N, K, n, k", "the probability of k or fewer successes in n draws without replacement "
  "from N of which K are successes; N up to 1e5; arguments out of range give missing.")
F("prob", "hypergeometricp", "N, K, n, k", "the probability of exactly k successes in that draw; missing unless "
  "1 <= K < N, 1 <= n < N and k within its possible range.")
F("prob", "nchi2 nchi", "df, L, x", "the cumulative noncentral chi-squared distribution with noncentrality L "
  "(at most 1000); x <= 0 gives 0.")
F("prob", "invnchi2 invnchi", "df, L, p", "the x with {cmd:nchi2(}{it:df}{cmd:,}{it:L}{cmd:,}{it:x}{cmd:)} = p.")
F("prob", "npnchi2", "df, x, p", "the noncentrality L with {cmd:nchi2(}{it:df}{cmd:,}{it:L}{cmd:,}{it:x}{cmd:)} = p; "
  "missing when no L up to 1000 gives p.")
F("prob", "nibeta", "a, b, L, x", "the cumulative noncentral beta distribution; x <= 0 gives 0, x >= 1 gives 1.")
F("prob", "invnibeta", "a, b, L, p", "the x with {cmd:nibeta()} = p.")
F("prob", "nbetaden", "a, b, L, x", "the noncentral beta density; x outside [0, 1] gives 0.")
F("prob", "nFden", "df1, df2, L, f", "the noncentral F density; f < 0 gives 0.")
F("prob", "nFtail", "df1, df2, L, f", "the upper tail of the noncentral F distribution; f <= 0 gives 1.")
F("prob", "invnFtail", "df1, df2, L, q", "the f with {cmd:nFtail()} = q; q = 1 gives 0.")
F("prob", "E1overkHyp", "N, K, n", "the expected value of 1/k given k > 0, for k hypergeometric (n draws without "
  "replacement from N with K successes); non-integer arguments give missing.")
F("prob", "E1overkBin", "N, K, n", "the same for k binomial with n trials and success probability K/N.")
# ---- random numbers ------------------------------------------------------------------------
F("random", "runiform uniform", "", "a uniform random number in [0, 1) from the generator that {cmd:set seed} sets.")
F("random", "rnormal", "[m [, s]]", "a normal random number with mean m (0) and standard deviation s (1); s below "
  "2^-1022 gives missing.")
F("random", "rt", "df", "a random number from Student's t with df degrees of freedom; df from 1 below 2^53, else missing.")
F("random", "rchi2", "df", "a chi-squared random number; df from 2e-4 to 2e8, else missing.")
F("random", "rgamma", "a, b", "a gamma random number with shape a (1e-4 to 1e8) and scale b (> 0); else missing.")
F("random", "rbeta", "a, b", "a beta random number; a from 0.05 to 1e5, b from 0.15 to 1e5; else missing.")
F("random", "rpoisson", "m", "a Poisson random count with mean m from 1e-6 to 1e11; else missing.")
F("random", "rbinomial", "n, p", "a binomial random count of successes in n trials (1 to 1e11) with success "
  "probability p strictly between 1e-8 and 1-1e-8; else missing.")
F("random", "rnbinomial", "n, p", "a negative binomial random count of failures before the n-th success, n from 0.1 "
  "to 1e5 and p from 1e-4 to 1-1e-4; else missing.")
F("random", "rhypergeometric", "N, K, n", "a hypergeometric random count of successes in n draws from N (at most "
  "1e6) with K successes; K and n from 1 to N-1; else missing.")
F("random", "uniform0", "", "a uniform random number from the generator of very old versions ({cmd:set seed0}).")
# ---- strings ----------------------------------------------------------------------------------
F("string", "length strlen", "s", "the number of bytes of s.")
F("string", "strpos index", "s1, s2", "the position of the first occurrence of s2 in s1, 0 when there is none "
  "(an empty s2 gives 1 unless s1 is empty).")
F("string", "indexnot", "s1, s2", "the position of the first character of s1 that is not in s2, 0 when there is none.")
F("string", "substr", "s, n1, n2", "the n2 characters of s from position n1 on; a negative n1 counts from the end; "
  "a missing n2 means the rest; positions outside s give the empty string.")
F("string", "word", "s, n", "the n-th blank-separated word of s, counted from the end when n < 0; the empty string "
  "when there is none.")
F("string", "wordcount", "s", "the number of blank-separated words of s.")
F("string", "upper strupper", "s", "s with a-z made upper case.")
F("string", "lower strlower", "s", "s with A-Z made lower case.")
F("string", "proper strproper", "s", "s with the first letter of each word upper case and the others lower case.")
F("string", "trim strtrim", "s", "s without its leading and trailing blanks.")
F("string", "ltrim strltrim", "s", "s without its leading blanks.")
F("string", "rtrim strrtrim", "s", "s without its trailing blanks.")
F("string", "itrim stritrim", "s", "s with every run of internal blanks reduced to one blank.")
F("string", "reverse strreverse", "s", "the bytes of s in reverse order.")
F("string", "subinstr", "s1, s2, s3, n", "s1 with the first n occurrences of s2 replaced by s3 (all of them when n is "
  "missing); an empty s2 gives the empty string.")
F("string", "subinword", "s1, s2, s3, n", "the same for occurrences of s2 that are whole words.")
F("string", "strmatch match", "s, pattern", "1 when s matches the pattern, in which {cmd:*} stands for any run of "
  "characters and {cmd:?} for any one character; else 0.")
F("string", "regexm regex", "s, re", "1 when the regular expression re matches s, else 0; a bad expression prints "
  "its message and gives 0.")
F("string", "regexr", "s1, re, s2", "s1 with the first match of re replaced by s2; s1 unchanged when there is no match.")
F("string", "regexs", "n", "the n-th parenthesised subexpression (0 the whole match) of the last "
  "{cmd:regexm()}; n outside 0 to 9 prints a message and gives the empty string.")
F("string", "string strofreal", "x [, fmt]", "x as a string, in the display format fmt when given.")
F("string", "real", "s", "the number that s holds; missing when s is not a number.")
F("string", "char", "n", "the one-character string of code n, 1 <= n < 256; otherwise the empty string.")
F("string", "abbrev", "s, n", "the name s abbreviated to n characters as variable names are; a missing n gives s.")
F("string", "plural", "n, s [, s2]", "s when n is 1 or -1, else its plural: s2 when given (a leading + or - adds "
  "or removes that ending), else s followed by {cmd:s}.")
F("string", "strsubdp", "s", "s with every {cmd:.} made {cmd:,} when {cmd:set dp comma} is in force, else s.")
F("string", "fmtwidth", "fmt", "the width of the display format fmt; an invalid format gives missing.")
# ---- lists, ranges, recoding --------------------------------------------------------------------
F("list", "cond", "x, a, b [, c]", "b when x is 0; c when x is missing and c is given; otherwise a. a, b and c are all "
  "numbers or all strings.")
F("list", "inlist", "z, a, ...", "1 when z equals one of the later arguments (exactly, all numbers or all "
  "strings), else 0.")
F("list", "inrange", "z, a, b", "1 when a <= z <= b (a missing bound leaves that side open), else 0; a missing z gives 0.")
F("list", "recode", "x, x1, ..., xn", "x1 when x <= x1, else x2 when x <= x2, ..., else xn (at least two cut points); cut points out of "
  "order give missing; a missing x is returned unchanged.")
F("list", "irecode", "x, x1, ...", "0 when x <= x1, k when xk < x <= x(k+1), n when x > xn; cut points out of "
  "order, or a missing x, give missing.")
F("list", "missing mi", "x1, x2, ...", "1 when any argument is missing (a number >= {cmd:.} or an empty string), "
  "else 0; no argument gives 0.")
F("list", "group", "n", "the observations of the data (in their order) split into n groups of nearly equal size, "
  "numbered from 1; a missing n gives missing.")
# ---- matrix -----------------------------------------------------------------------------------
F("matrix", "rowsof", "M", "the number of rows of the matrix M; missing when there is no such matrix.")
F("matrix", "colsof", "M", "the number of columns of M.")
F("matrix", "trace", "M", "the sum of the diagonal of M; missing unless M is square with no missing diagonal element.")
F("matrix", "det", "M", "the determinant of the square matrix M; missing when it is not square or holds missing values.")
F("matrix", "diag0cnt", "M", "the number of zeros on the diagonal of the square matrix M.")
F("matrix", "matmissing", "M", "1 when M holds a missing value, else 0.")
F("matrix", "issymmetric issym", "M", "1 when M is symmetric, else 0.")
F("matrix", "mreldif", "A, B", "the largest relative difference |a-b|/(|b|+1) of the elements; missing when the "
  "shapes differ.")
F("matrix", "el", "M, i, j", "the element in row i and column j of M; missing outside the matrix.")
F("matrix", "rownumb", "M, s", "the number of the row of M named s; missing when there is none.")
F("matrix", "colnumb", "M, s", "the number of the column of M named s; missing when there is none.")
F("matrix", "I", "n", "in matrix expressions only: the n x n identity matrix.")
F("matrix", "J", "r, c, z", "in matrix expressions only: the r x c matrix of z.")
F("matrix", "matuniform", "r, c", "in matrix expressions only: an r x c matrix of uniform random numbers.")
F("matrix", "invsym syminv", "M", "in matrix expressions only: the inverse of the symmetric matrix M (a generalised "
  "inverse when M is singular).")
F("matrix", "inv", "M", "in matrix expressions only: the inverse of the square matrix M.")
F("matrix", "cholesky", "M", "in matrix expressions only: the Cholesky factor of the positive definite matrix M.")
F("matrix", "corr", "M", "in matrix expressions only: the correlation matrix of the covariance matrix M.")
F("matrix", "diag", "v", "in matrix expressions only: the square matrix with the vector v on its diagonal.")
F("matrix", "vecdiag", "M", "in matrix expressions only: the diagonal of M as a row vector.")
F("matrix", "vec", "M", "in matrix expressions only: the columns of M stacked into one column.")
F("matrix", "hadamard", "A, B", "in matrix expressions only: the element-by-element product of A and B.")
F("matrix", "sweep", "M, i", "in matrix expressions only: M swept on row and column i.")
F("matrix", "get", "name", "in matrix expressions only: a copy of the system matrix {it:name} ({cmd:_b}, {cmd:VCE}, ...).")
F("matrix", "nullmat", "name", "in matrix expressions only: the matrix {it:name}, or nothing when it does not exist, "
  "so that a join can build a matrix from nothing.")
# ---- programming --------------------------------------------------------------------------------
F("program", "scalar", "exp", "exp with its names taken as scalars and matrices rather than variables.")
F("program", "matrix", "exp", "the same as {cmd:scalar()}.")
F("program", "variable", "exp", "exp with its names taken as variables, also in matrix expressions.")
F("program", "r return e s", "name", "the stored result {cmd:r(}{it:name}{cmd:)} and its kin: a scalar's value, a "
  "macro's text or a matrix; a name that is not stored gives missing. {cmd:e(sample)} is 1 in the estimation sample.")
F("program", "c", "name", "the system value {it:name} (see {help creturn}); an unknown name is error 133.")
F("program", "has_eprop", "name", "1 when e(properties) of the last estimation lists the word name, else 0.")
F("program", "sum", "x", "the running sum of x over the observations (at most five in one expression).")
F("program", "replay", "", "1 when the running program was called with nothing but options, else 0.")
F("program", "_caller", "", "the version of the program that called the running one.")
F("program", "_by _bylastcall _byindex _byn1 _byn2", "",
  "inside a program run by {cmd:by}: whether {cmd:by} is in force; whether this is its last call; the call's "
  "number; the first and the last observation of the current group.")
F("program", "serset strserset", "v, i", "the numeric (string) value of variable v in observation i of the current "
  "serset; missing (empty) when there is none.")
F("program", "cls", "exp", "the number a class expression gives; missing when it gives none.")
F("program", "scls", "exp", "the text a class expression gives; empty when it gives none.")
F("program", "byteorder", "", "2, the byte order of this machine (least significant byte first).")
F("program", "maxdouble mindouble epsdouble smallestdouble maxfloat minfloat epsfloat maxlong minlong maxint minint "
  "maxbyte minbyte", "", "the limits of the storage types: the largest and smallest values that may be stored, "
  "the relative precision, and the smallest positive double.")
# ---- kept for old versions and the system's programs ---------------------------------------------
F("old", "invt", "df, p", "under versions 6 and older: the t with two-sided probability p.")
F("old", "invchi", "df, p", "under versions 6 and older: the x whose upper-tail chi-squared probability is p.")
F("old", "norm", "z", "under versions before 10: the same as {cmd:normal()}.")
F("old", "lnfact", "n", "under versions before 10: the same as {cmd:lnfactorial()}.")
F("old", "normd normden", "z [, m [, s]]", "under versions before 10: the same as {cmd:normalden()}.")
F("old", "Binomial", "n, k, p", "under versions up to 10: the same as {cmd:binomialtail()}.")
F("old", "_chi2_old _chi2tail_old chiprob _invchi2_old _invchi2tail_old", "df, x",
  "the first-generation chi-squared functions, kept for old programs.")
F("old", "_gammap_old _invgammap_old", "a, x", "the first-generation incomplete gamma function and its inverse.")
F("old", "_ttail_old _invttail_old", "df, t", "the first-generation t tail and its inverse.")
F("old", "_F_old _Ftail_old _invF_old _invFtail_old", "df1, df2, f", "the first-generation F functions.")
F("old", "_ibeta_old _invibeta_old", "a, b, x", "the first-generation incomplete beta function and its inverse.")
F("old", "_Binomial_old _invbinomial_old", "n, k, p", "the first-generation binomial tail and its inverse.")
F("old", "_invnchi2_old npnchi _npnchi2_old", "df, L, p", "the first-generation noncentral chi-squared inverses.")
F("old", "_invnibeta_old", "a, b, L, p", "the first-generation noncentral beta inverse.")
F("old", "_invnFtail_old", "df1, df2, L, q", "the first-generation noncentral F inverse.")
F("old", "_result", "n", "the old-style saved result number n (0 to 20); missing otherwise.")
F("old", "_hyp2f1", "x", "the hypergeometric function 2F1(2/3, 1/3; 5/3; x); missing for x >= 1.")
F("old", "_lnbk _dibk _tribk", "x, n", "the logarithm of a Bessel polynomial and its first and second derivatives, "
  "for the system's own estimators.")
F("old", "_Eabsk", "m, s, k", "the expected k-th power of |X| for X normal with mean m and standard deviation s; "
  "s <= 0 or k < 0 gives missing.")
# ---- dates --------------------------------------------------------------------------------------
F("date", "mdy", "M, D, Y", "the date (days since 01jan1960) of month M, day D and year Y (each taken as an "
  "integer); an invalid date, or a year outside 100 to 9999, gives missing.")
F("date", "date daily", "s, mask [, topyear]", "the date that the text s names, read in the order of the mask: "
  "{cmd:D} day, {cmd:M} month (a number or a name), {cmd:Y} year, optionally after a century such as {cmd:19Y}, "
  "{cmd:#} skip a word; a two-digit year is placed in the century ending at topyear; missing when s does not match.")
F("date", "yearly", "s, mask [, topyear]", "the year that s names (mask {cmd:y}); missing when it does not match.")
F("date", "halfyearly", "s, mask [, topyear]", "the half-year number that s names (mask of {cmd:y} and {cmd:h}).")
F("date", "quarterly", "s, mask [, topyear]", "the quarter number that s names (mask of {cmd:y} and {cmd:q}).")
F("date", "monthly", "s, mask [, topyear]", "the month number that s names (mask of {cmd:y} and {cmd:m}).")
F("date", "weekly", "s, mask [, topyear]", "the week number that s names (mask of {cmd:y} and {cmd:w}).")
F("date", "day", "e", "the day of the month of the date e; missing outside the valid dates.")
F("date", "month", "e", "the month of the date e, 1 to 12.")
F("date", "year yofd", "e", "the year of the date e.")
F("date", "dow", "e", "the day of the week of e, 0 Sunday to 6 Saturday.")
F("date", "doy", "e", "the day of the year of e, 1 to 366.")
F("date", "week", "e", "the week of the year of e, 1 to 52 (week 52 holds the last 8 or 9 days).")
F("date", "quarter", "e", "the quarter of the year of e, 1 to 4.")
F("date", "halfyear", "e", "the half of the year of e, 1 or 2.")
F("date", "dofy", "y", "the date of 1 January of year y.")
F("date", "dofh", "h", "the first date of half-year number h.")
F("date", "dofq", "q", "the first date of quarter number q.")
F("date", "dofm", "m", "the first date of month number m.")
F("date", "dofw", "w", "the first date of week number w.")
F("date", "dofd", "e", "e itself (a date is its own date); missing when e is missing.")
F("date", "hofd", "e", "the half-year number (0 = first half of 1960) of the date e.")
F("date", "qofd", "e", "the quarter number (0 = 1960q1) of the date e.")
F("date", "mofd", "e", "the month number (0 = 1960m1) of the date e.")
F("date", "wofd", "e", "the week number (0 = 1960w1) of the date e.")
F("date", "yh", "Y, H", "the half-year number of half H (1 or 2) of year Y (1000 to 9999); otherwise missing.")
F("date", "yq", "Y, Q", "the quarter number of quarter Q (1 to 4) of year Y.")
F("date", "ym", "Y, M", "the month number of month M (1 to 12) of year Y.")
F("date", "yw", "Y, W", "the week number of week W (1 to 52) of year Y.")
F("date", "d h m q w y", "text", "under versions before 11: the date, half-year, month, quarter, week or year "
  "that the text names, written without quotes, as {cmd:d(1jan2000)}.")
F("date", "td th tm tq tw", "text", "the date, half-year, month, quarter or week that the text names, written "
  "without quotes: {cmd:td(1jan2000)}, {cmd:tm(2000m1)}, {cmd:tq(2000q1)}; text that names none is error 198.")
F("date", "tin twithin", "d1, d2", "with the time variable of {cmd:tsset}: 1 when it lies from d1 to d2 "
  "({cmd:twithin}: strictly between), read in the variable's display format; either bound may be left out.")
# ---- clock ----------------------------------------------------------------------------------------
F("clock", "clock", "s, mask [, topyear]", "the clock value (milliseconds since 01jan1960 00:00:00.000) that s "
  "names, read in the order of the mask: {cmd:D M Y} as for {cmd:date()}, {cmd:h} hour, {cmd:m} minute, {cmd:s} "
  "second with its fraction, {cmd:#} skip a word, {cmd:?} skip a character; am and pm are understood; missing when "
  "s does not match.")
F("clock", "Clock", "s, mask [, topyear]", "the same on the scale that counts leap seconds ({cmd:%tC}).")
F("clock", "mdyhms", "M, D, Y, h, m, s", "the clock value of that date and time; missing when either is invalid.")
F("clock", "Cmdyhms", "M, D, Y, h, m, s", "the same on the leap-second scale (s may be 60 at the end of a leap-second day).")
F("clock", "dhms", "d, h, m, s", "the clock value of hour h, minute m and second s of date d.")
F("clock", "Cdhms", "d, h, m, s", "the same on the leap-second scale.")
F("clock", "hms", "h, m, s", "the clock value of that time on 01jan1960, a time of day.")
F("clock", "Chms", "h, m, s", "the same on the leap-second scale.")
F("clock", "hh", "c", "the hour, 0 to 23, of the clock value c.")
F("clock", "mm", "c", "the minute, 0 to 59, of c.")
F("clock", "ss", "c", "the second of c, with its milliseconds as a fraction.")
F("clock", "hhC", "C", "the hour of the leap-second clock value C.")
F("clock", "mmC", "C", "the minute of C.")
F("clock", "ssC", "C", "the second of C (60 during a leap second).")
F("clock", "dofc", "c", "the date of the clock value c.")
F("clock", "dofC", "C", "the date of the leap-second clock value C.")
F("clock", "cofd", "e", "the clock value of midnight starting the date e; missing outside the valid dates.")
F("clock", "Cofd", "e", "the same on the leap-second scale.")
F("clock", "Cofc", "c", "the leap-second clock value of the clock value c.")
F("clock", "cofC", "C", "the clock value of the leap-second value C (a leap second maps to the next midnight).")
F("clock", "hours", "ms", "ms milliseconds in hours.")
F("clock", "minutes", "ms", "ms milliseconds in minutes.")
F("clock", "seconds", "ms", "ms milliseconds in seconds.")
F("clock", "msofhours", "h", "h hours in milliseconds.")
F("clock", "msofminutes", "m", "m minutes in milliseconds.")
F("clock", "msofseconds", "s", "s seconds in milliseconds.")
F("clock", "tc tC", "text", "the clock value that the text names, written without quotes: {cmd:tc(15feb2009 13:45:10)}, "
  "{cmd:tc(13:45)}; text that names none is error 198.")

# The date-time display formats, shown on the page "dates" after the functions.
DATEFORMATS = [
    ("%tc", "clock values (milliseconds since 01jan1960 00:00:00.000): 01jan1960 00:00:00"),
    ("%tC", "clock values that count leap seconds, shown as %tc"),
    ("%td", "dates (days since 01jan1960): 01jan1960"),
    ("%tw", "weeks since 1960w1: 1960w1"),
    ("%tm", "months since 1960m1: 1960m1"),
    ("%tq", "quarters since 1960q1: 1960q1"),
    ("%th", "half-years since 1960h1: 1960h1"),
    ("%ty", "years: 1960"),
    ("%tg", "a number shown with %9.0g"),
]
DATECODES = [
    ("CC cc", "century, two digits or as is"), ("YY yy", "year within the century"),
    ("Mon Month mon month", "month abbreviation, name, and the same with a lower-case first letter"),
    ("NN nn", "month number"), ("DD dd", "day of the month"), ("JJJ jjj", "day of the year"),
    ("h q", "half (1, 2), quarter (1 to 4)"), ("WW ww", "week of the year"),
    ("DAYNAME Dayname dayname Day day Da da", "weekday name, abbreviation and two letters"),
    ("HH Hh hH hh", "hour 00-23, 01-12, 0-23, 1-12"), ("MM mm", "minute"), ("SS ss", "second"),
    (".s .ss .sss", "tenths, hundredths, thousandths of a second"),
    ("am a.m. AM A.M.", "am or pm and their kin"),
    ("- . , : / ' \\ _", "themselves (_ a blank); !c the character c; + nothing"),
]
