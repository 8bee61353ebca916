// The instruction set of the Vuro machine, one row per opcode: number, name, operand layout and
// what it does. Everything that must agree about instructions is made from this list: the
// opcode enum, the instruction lengths of m_lofmop (and so the walkers of compiled code) and the
// names of the handler table. The numbers are part of compiled code and never change.
//
// Layouts (words of the instruction, the opcode word included):
//   L1       the opcode alone
//   L2       one operand word
//   L3       two operand words
//   L4       three operand words
//   LNAME2   an inline name after the opcode: word count n at word 1, then n words (n + 2)
//   LNAME3   one operand, then an inline name with its count at word 2 (n + 3)
//   LNAME5   three operands, then an inline name with its count at word 4 (n + 5)
// An inline name is a NUL-terminated name of at most 32 characters packed into n words.
// Stack effects are written (before -- after), top on the right; "k" is a frame slot.
#pragma once

// X(number, name, layout, effect)
#define VOPCODES(X)                                                                               \
    X(0, opnoop, L1, "not an instruction: raises 3997")                                           \
    X(1, OP_JUMP, L2, "target: polls Break, then jumps to word target")                           \
    X(2, OP_POP, L1, "(v -- ) releases the top")                                                  \
    X(3, OP_RETURN, L1, "(v -- v) returns from the function with the top as result")              \
    X(4, OP_NARGS, L2, "n: 3001 unless exactly n arguments were passed")                          \
    X(5, OP_STOKEEP, L2, "k: (v -- d) copies v into slot k's object d, which replaces v")         \
    X(6, OP_STOPOP, L2, "k: (v -- ) copies v into slot k's object and pops")                      \
    X(7, OP_LOAD, L2, "k: ( -- d) pushes slot k")                                                 \
    X(8, OP_INCR, L2, "k: adds 1 to the real scalar of slot k (3103 view, 3253 nonreal)")         \
    X(9, OP_DECR, L2, "k: subtracts 1 from the real scalar of slot k")                            \
    X(10, OP_BRFLAG, L2, "target: (v -- ) jumps when m_condflag is 0")                            \
    X(11, OP_ISMAT, L1, "(v -- v) 3102 unless v is a matrix")                                     \
    X(12, OP_ISSCAL, L1, "(v -- v) 3204 unless v is 1 x 1")                                       \
    X(13, opand, L1, "(a b -- r) a & b")                                                          \
    X(14, opee, L1, "(a b -- r) a == b, sets m_condflag")                                         \
    X(15, opge, L1, "(a b -- r) a >= b, sets m_condflag")                                         \
    X(16, ople, L1, "(a b -- r) a <= b, sets m_condflag")                                         \
    X(17, opgt, L1, "(a b -- r) a > b, sets m_condflag")                                          \
    X(18, oplt, L1, "(a b -- r) a < b, sets m_condflag")                                          \
    X(19, opne, L1, "(a b -- r) a != b, sets m_condflag")                                         \
    X(20, opnot, L1, "(a -- r) !a")                                                               \
    X(21, opmult, L1, "(a b -- r) a * b")                                                         \
    X(22, oprsubscr, L1, "(a s -- r) a[|s|]")                                                     \
    X(23, oppower, L1, "(a b -- r) a ^ b")                                                        \
    X(24, oprstosmat, L2, "k: (v s -- v) slot k [|s|] = v")                                       \
    X(25, opcall, L3, "k n: (args -- r) calls the function of slot k with n arguments")           \
    X(26, opisrvec, L1, "(v -- v) 3202 unless a rowvector (or a function returning one)")         \
    X(27, opiscvec, L1, "(v -- v) 3203 unless a colvector")                                       \
    X(28, optst0, L2, "target: (v -- ) jumps when the 1 x 1 v is zero or null")                   \
    X(29, opisvec, L1, "(v -- v) 3201 unless a vector")                                           \
    X(30, opstop, L1, "( -- void) ends the code: returns void unless an error is pending")        \
    X(31, opldlit, L2, "w: ( -- x) pushes the real literal at word w")                            \
    X(32, opplus, L1, "(a b -- r) a + b")                                                         \
    X(33, opelim, L2, "k: does nothing")                                                          \
    X(34, opfind, LNAME3, "class name: ( -- v) run-time lookup of a matrix or function")          \
    X(35, oparg2, L3, "min max: 3001 unless min <= arguments <= max")                             \
    X(36, opsub, L1, "(a b -- r) a - b")                                                          \
    X(37, opalc_rm, LNAME2, "name: ( -- v) real 0 x 0 local")                                     \
    X(38, OP_DBLPOOL, L1, "marks the pool of real literals (never executed)")                     \
    X(39, OP_STRPOOL, L1, "marks the pool of string literals (never executed)")                   \
    X(40, opldstr, L2, "w: ( -- s) pushes the string literal whose count is at word w")           \
    X(41, oplist2, L1, "(v -- v) shows v")                                                        \
    X(42, opldvoid, L1, "( -- void) pushes a real 0 x 0")                                         \
    X(43, opor, L1, "(a b -- r) a | b")                                                           \
    X(44, oprstosmatp, L2, "k: (v s -- ) slot k [|s|] = v, popped")                               \
    X(45, opnoop45, L1, "not an instruction")                                                     \
    X(46, opnoop46, L1, "not an instruction")                                                     \
    X(47, opnoop47, L1, "not an instruction")                                                     \
    X(48, opnoop48, L1, "not an instruction")                                                     \
    X(49, opnoop49, L1, "not an instruction")                                                     \
    X(50, opnoop50, L1, "not an instruction")                                                     \
    X(51, opnoop51, L1, "not an instruction")                                                     \
    X(52, opnoop52, L1, "not an instruction")                                                     \
    X(53, opnoop53, L1, "not an instruction")                                                     \
    X(54, opnoop54, L1, "not an instruction")                                                     \
    X(55, opbiltin, L3, "slot n: (args -- r) calls built-in handler slot with n arguments")       \
    X(56, opisfcn, L1, "(v -- v) 3101 unless a function")                                         \
    X(57, opldmat, L2, "k: ( -- d) pushes slot k")                                                \
    X(58, opaddc, L1, "(a b -- r) a , b column join")                                             \
    X(59, opcor, L1, "(a b -- r) a :| b")                                                         \
    X(60, opcand, L1, "(a b -- r) a :& b")                                                        \
    X(61, opcsub, L1, "(a b -- r) a :- b")                                                        \
    X(62, opcmult, L1, "(a b -- r) a :* b")                                                       \
    X(63, opcdiv, L1, "(a b -- r) a :/ b")                                                        \
    X(64, opcee, L1, "(a b -- r) a :== b")                                                        \
    X(65, opcge, L1, "(a b -- r) a :>= b")                                                        \
    X(66, opcle, L1, "(a b -- r) a :<= b")                                                        \
    X(67, opclt, L1, "(a b -- r) a :< b")                                                         \
    X(68, opcgt, L1, "(a b -- r) a :> b")                                                         \
    X(69, opcne, L1, "(a b -- r) a :!= b")                                                        \
    X(70, opcadd, L1, "(a b -- r) a :+ b")                                                        \
    X(71, opneg, L1, "(a -- r) -a")                                                               \
    X(72, optrans, L1, "(a -- r) a'")                                                             \
    X(73, opdiv, L1, "(a b -- r) a / b")                                                          \
    X(74, opaddr, L1, "(a b -- r) a \\ b row join")                                               \
    X(75, opisreal, L1, "(v -- v) 3253 unless real")                                              \
    X(76, opisstr, L1, "(v -- v) 3254 unless string")                                             \
    X(77, opcpower, L1, "(a b -- r) a :^ b")                                                      \
    X(78, opdup, L1, "(v -- v v) pushes the top again")                                           \
    X(79, opld0, L1, "( -- 0)")                                                                   \
    X(80, opld1, L1, "( -- 1)")                                                                   \
    X(81, opldmiss, L1, "( -- .)")                                                                \
    X(82, OP_PAD, L1, "padding before the real literal pool (never executed)")                    \
    X(83, opiscx, L1, "(v -- v) 3252 unless complex")                                             \
    X(84, opldilit, L2, "w: ( -- z) pushes 0 + xi, x the real literal at word w")                 \
    X(85, opisnumer, L1, "(v -- v) 3251 unless real or complex")                                  \
    X(86, opdmult, L1, "(a b -- r) a # b")                                                        \
    X(87, oprowto, L1, "(a b -- r) a .. b")                                                       \
    X(88, opcolto, L1, "(a b -- r) a :: b")                                                       \
    X(89, oplinum, L2, "line: polls Break, records the source line")                              \
    X(90, opisvoid, L1, "(v -- v) 3258 unless void")                                              \
    X(91, oplsubscr, L1, "(a i j -- r) a[i, j]")                                                  \
    X(92, oplstosmat2, L2, "k: (v i j -- v) slot k [i, j] = v")                                   \
    X(93, oplsubscr1, L1, "(a i -- r) a[i]")                                                      \
    X(94, oplstosmat1, L2, "k: (v i -- v) slot k [i] = v")                                        \
    X(95, oplstosmat2p, L2, "k: (v i j -- ) slot k [i, j] = v, popped")                           \
    X(96, oplstosmat1p, L2, "k: (v i -- ) slot k [i] = v, popped")                                \
    X(97, opalc_cm, LNAME2, "name: complex 0 x 0 local")                                          \
    X(98, opalc_sm, LNAME2, "name: string 0 x 0 local")                                           \
    X(99, opalc_rr, LNAME2, "name: real 1 x 0 local")                                             \
    X(100, opalc_cr, LNAME2, "name: complex 1 x 0 local")                                         \
    X(101, opalc_sr, LNAME2, "name: string 1 x 0 local")                                          \
    X(102, opalc_rc, LNAME2, "name: real 0 x 1 local")                                            \
    X(103, opalc_cc, LNAME2, "name: complex 0 x 1 local")                                         \
    X(104, opalc_sc, LNAME2, "name: string 0 x 1 local")                                          \
    X(105, opalc_rs, LNAME2, "name: real scalar local (missing)")                                 \
    X(106, opalc_cs, LNAME2, "name: complex scalar local (missing)")                              \
    X(107, opalc_ss, LNAME2, "name: string scalar local (empty)")                                 \
    X(108, opalc_pm, LNAME2, "name: pointer 0 x 0 local")                                         \
    X(109, opalc_pr, LNAME2, "name: pointer 1 x 0 local")                                         \
    X(110, opalc_pc, LNAME2, "name: pointer 0 x 1 local")                                         \
    X(111, opalc_ps, LNAME2, "name: pointer scalar local (NULL)")                                 \
    X(112, opderef, L1, "(p -- v) *p")                                                            \
    X(113, opref, L1, "(v -- p) &v")                                                              \
    X(114, opldnull, L1, "( -- NULL)")                                                            \
    X(115, oplsstosmat1, L1, "(v d i -- v) d[i] = v")                                             \
    X(116, oplsstosmat2, L1, "(v d i j -- v) d[i, j] = v")                                        \
    X(117, oprsstosmat, L1, "(v d s -- v) d[|s|] = v")                                            \
    X(118, opsstomat, L1, "(v d -- d) stores v through the reference d")                          \
    X(119, opcallind, L2, "n: (args f -- r) calls the function object f with n arguments")        \
    X(120, opextern, LNAME3, "code name: ( -- v) binds an external, made from code if absent")    \
    X(121, oplibver, L2, "version: sets the version of the running code")                         \
    X(122, opolc_rm, LNAME3, "position name: default real 0 x 0 of an optional argument")         \
    X(123, opolc_cm, LNAME3, "position name: default complex 0 x 0")                              \
    X(124, opolc_sm, LNAME3, "position name: default string 0 x 0")                               \
    X(125, opolc_rr, LNAME3, "position name: default real 1 x 0")                                 \
    X(126, opolc_cr, LNAME3, "position name: default complex 1 x 0")                              \
    X(127, opolc_sr, LNAME3, "position name: default string 1 x 0")                               \
    X(128, opolc_rc, LNAME3, "position name: default real 0 x 1")                                 \
    X(129, opolc_cc, LNAME3, "position name: default complex 0 x 1")                              \
    X(130, opolc_sc, LNAME3, "position name: default string 0 x 1")                               \
    X(131, opolc_rs, LNAME3, "position name: default real scalar")                                \
    X(132, opolc_cs, LNAME3, "position name: default complex scalar")                             \
    X(133, opolc_ss, LNAME3, "position name: default string scalar")                              \
    X(134, opolc_pm, LNAME3, "position name: default pointer 0 x 0")                              \
    X(135, opolc_pr, LNAME3, "position name: default pointer 1 x 0")                              \
    X(136, opolc_pc, LNAME3, "position name: default pointer 0 x 1")                              \
    X(137, opolc_ps, LNAME3, "position name: default pointer scalar")                             \
    X(138, opfindf, LNAME5, "clock cache cache name: ( -- f) binds a function, cached per clock") \
    X(139, opnoop139, L1, "not an instruction (first word of a structure definition)")            \
    X(140, opdrill, L2, "member: (s -- m) member of the structure on top")                        \
    X(141, opldmatd, L3, "k member: ( -- m) member of the structure in slot k")                   \
    X(142, opldmatdd, L4, "k member member2: ( -- m) member of a member")                         \
    X(143, opalc_stcm, LNAME2, "name: structure 0 x 0 local")                                     \
    X(144, opalc_stcr, LNAME2, "name: structure 1 x 0 local")                                     \
    X(145, opalc_stcc, LNAME2, "name: structure 0 x 1 local")                                     \
    X(146, opalc_stcs, LNAME2, "name: structure scalar local (NULL)")                             \
    X(147, opolc_stcm, LNAME3, "position name: default structure 0 x 0")                          \
    X(148, opolc_stcr, LNAME3, "position name: default structure 1 x 0")                          \
    X(149, opolc_stcc, LNAME3, "position name: default structure 0 x 1")                          \
    X(150, opincs, L1, "(v -- v) ++v in place")                                                   \
    X(151, opdecs, L1, "(v -- v) --v in place")                                                   \
    X(152, opdincs, L1, "(v -- old) v++")                                                         \
    X(153, opddecs, L1, "(v -- old) v--")                                                         \
    X(154, opcastp, L1, "(s -- p) (pointer) cast of a structure")                                 \
    X(155, opnoop155, L1, "not an instruction")

namespace dorir {

// Expands the VOPCODES list four times, so that the opcode numbers, the operand layouts, the
// printable names and the check of their order come from the same rows. Each expansion defines X
// for its own purpose, uses the columns it needs and undefines X again. The two tables are indexed
// by opcode although they are filled by row position, and vop_inorder with its static_assert is
// what makes the two agree. A word read from code must be tested against 0 and VOP_COUNT before it
// indexes a table, as m_lofmop in vmops.cpp does.
enum vopcode : int {
// Pastes V_ before the opcode name and takes the value from the number column, so row 55 becomes
// V_opbiltin = 55 and row 1 becomes V_OP_JUMP = 1. The prefix is needed because handlers in
// vmops.cpp are functions with the bare names in this same namespace: m_setop(V_opbiltin,
// opbiltin) names both. The layout and effect columns are dropped here, which is why this
// expansion can stand before L1 and the other layout names are declared. The enum is unscoped, so
// its values compare directly with the integer words of compiled code.
#define X(n, name, layout, effect) V_##name = n,
    VOPCODES(X)
#undef X
};

// One more than the highest opcode, 155, because numbering starts at 0. It is written by hand and
// sizes both tables, and m_lofmop uses it as the bound before it reads vop_layout. If a row is
// added while this stays at 156, the tables get too many initialisers and do not compile. If this
// is raised without a new row, the extra entries would be L1 and a null name, but vop_inorder then
// gives false and stops the build. A row 156 therefore goes in together with a count of 157.
constexpr int VOP_COUNT = 156;  // entries of the opcode table

// The values are labels and not lengths: L1 is 0 and L4 is 3, so the word count has to come from
// the switch in m_lofmop. In the three LNAME layouts the digit is the number of words before the
// name, the count being the last of them. A name of four letters takes five bytes with its NUL and
// so two words, which makes an LNAME3 instruction 2 + 3 = 5 words long. A new layout needs a case
// in that switch, or its instructions are measured as one word.
enum vlayout : int { L1, L2, L3, L4, LNAME2, LNAME3, LNAME5 };

// Filled by position: the number column is ignored and the row's place in the list decides the
// index. Row 25 is opcall with L3, so vop_layout[25] is L3 and a walker steps over three words:
// the opcode, slot k and count n. The layout must match the operands the handler reads, since a
// wrong length makes a walker take an operand for an opcode or skip an instruction. Rows marked as
// not an instruction need an entry too, because they hold the places between the real ones; they
// are one word long.
constexpr vlayout vop_layout[VOP_COUNT] = {
#define X(n, name, layout, effect) layout,
    VOPCODES(X)
#undef X
};

// Turns the name column into text without the V_ of the enum, so vop_name[55] is "opbiltin" and
// vop_name[1] is "OP_JUMP". Renaming an opcode in its row changes this text and the enumerator
// together, and uses of the old V_ name then fail to compile. The index has the same rule as that
// of vop_layout: it must lie from 0 to 155, and no entry stands for an unknown opcode. The entries
// point to string literals, so they last for the whole run and must not be freed.
constexpr const char* vop_name[VOP_COUNT] = {
#define X(n, name, layout, effect) #name,
    VOPCODES(X)
#undef X
};

// The rows are in opcode order with no gap.
constexpr bool vop_inorder() {
    // Holds the number the next row must carry. It goes up by one at each row, whatever number
    // that row has, so it counts the rows as well as checking them. Both uses matter: the
    // comparison in each row finds a wrong number inside the list, and the final value finds a
    // list whose length differs from VOP_COUNT.
    int k = 0;
// Makes one test per row, comparing before the increment. With row 33 left out, row 34 would meet
// k = 33 and fail; with 33 listed twice, the second would meet k = 34 and fail; of two swapped
// neighbours, the first one met fails. The name, layout and effect play no part, so passing this
// check says nothing about whether a layout fits its handler.
#define X(n, name, layout, effect) \
    if (n != k++) return false;
    // Expands to 156 tests one after another, as the list is a macro and cannot be looped over
    // like an array. They run in list order, which is also the order in which the two tables are
    // filled, so passing them proves that row position and opcode number agree. After the last
    // row, 155, k is 156 and the final comparison holds.
    VOPCODES(X)
#undef X
    return k == VOP_COUNT;
}
// Evaluated by the compiler, so a list out of order stops the build and costs nothing at run time.
// Without it two swapped rows would still compile: the enum would keep the numbers written in the
// rows, while the tables would go by place. With rows 33 and 34 exchanged, vop_layout[34] would be
// the L2 of opelim, and m_lofmop would give opfind two words and leave a walker in the middle of
// its operands.
static_assert(vop_inorder(), "VOPCODES must list the opcodes 0..155 in order");

}  // namespace dorir
