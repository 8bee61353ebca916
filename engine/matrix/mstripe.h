// Name stripes: the row or column names of a matrix, one 96-byte element per row or column,
// each an equation name, a time-series operator and a simple name (written eq:op.name). A
// stripe is a store object named after its matrix, in the row-name or column-name kind of the
// matrix's family; its length field is the element count and its level field 15.
#pragma once
#include <span>
#include <string>

#include "engine/base/base.h"
#include "engine/base/loopstate.h"
#include "engine/base/strutil.h"

namespace dorir {

// One stripe element. An all-zero element is simple with no equation, operator or name.
struct mstripedf {
    char eqname[36];  // equation name; empty means none and compares equal to "_"
    i32 type;         // 0 simple; other values are non-simple elements
    char opname[20];  // time-series operator without its trailing dot (L2D); empty when none
    char siname[36];  // simple name: a variable name, "_cons" or any other name
};
static_assert(sizeof(mstripedf) == 96, "stripe element layout");

// ---- writing elements ------------------------------------------------------------------------
void put_eqname(mstripedf* e, const char* text);
void put_simple_siname(mstripedf* e, const char* name);
void put_simple_opname(mstripedf* e, const char* op);
void put_simple(mstripedf* e, const char* eq, const char* op, const char* name);
void put_eqname_mstripe(mstripedf* s, int i, const char* eq);
void put_simple_mstripe(mstripedf* s, int i, const char* eq, const char* op, const char* name);
int update_mstripe(mstripedf* target, const mstripedf* parsed);

// ---- reading elements ------------------------------------------------------------------------
// Each copies into dst, cut to fit (a name_t holds every equation and simple name, 20 bytes an
// operator); an empty span in get_names_mstripe is left alone.
int get_eqname(const mstripedf* e, std::span<char> dst);
void get_eqname_mstripe(const mstripedf* s, int i, std::span<char> dst);
int get_opname(const mstripedf* e, std::span<char> dst);
void get_opname_mstripe(const mstripedf* s, int i, std::span<char> dst);
int get_siname(const mstripedf* e, std::span<char> dst);
void get_siname_mstripe(const mstripedf* s, int i, const char* prefix, std::span<char> dst);
char* nameel_mstripe(const mstripedf* s, int i, std::span<char> dst);
void get_names_mstripe(const mstripedf* s, int i, int* type, std::span<char> eq, std::span<char> op, std::span<char> name);
void get_sinames_mstripe(const mstripedf* s, int n, name_t* names);
int find_cons_mstripe(const mstripedf* s, int count);
int has_recipe_mstripe(const mstripedf* s, int count);

// ---- parsing, comparing, looking up -----------------------------------------------------------
int parse_mstripe(const char* text, mstripedf* e, int quiet, int bare_is_eq);
int cmp_names(const char* a, const char* b, int mode);
int cmp_eqnames(const mstripedf* e, const char* eq, int mode);
int cmp_simple(const mstripedf* a, const mstripedf* b, int mode);
int cmp_mstripe(const mstripedf* a, const mstripedf* b, int mode, int eq_only);
int find_eq_mstripe(const mstripedf* s, int count, mstripedf* e, int quiet, int* first, int* last);
int find_eqnum_mstripe(const mstripedf* s, int count, int k, int quiet, int* first, int* last);
int find_eqname_mstripe(const mstripedf* s, int count, const char* text, int quiet, int* first, int* last);
int matfindeq(int* first, int* last, const char* text, int count, const mstripedf* s);
int idx_range_mstripe(const mstripedf* s, int count, const char* text, int quiet, int* first, int* last);
int idx_first_mstripe(const mstripedf* s, int count, const char* text, int mode, int quiet, int* index);

// ---- text and variable lists ----------------------------------------------------------------
int string_from_mstripe(const mstripedf* s, int n, int mode, int brackets, int quoted, int size, char* dst);
// op.name, or name without an operator, into dst (cut to fit; 64 bytes hold every element).
char* string_from_simple(const mstripedf* e, std::span<char> dst);
int varlist_from_mstripe(const mstripedf* s, int count, int sys, int missing_ok, int* numbers, int* has_ops);
int sysvarlist_from_mstripe(const mstripedf* s, int count, int missing_ok, int* has_ops);
void sysvarlist_to_mstripe(mstripedf* s, const char* eq, int first, int end, int add_cons);
// The same from line's list.
void sysvarlist_to_mstripe(const cmdline& line, mstripedf* s, const char* eq, int first, int end, int add_cons);

// ---- stripe objects ---------------------------------------------------------------------------
// The stripe kinds of a data kind: 9 -> 10/11, 22 -> 23/24, 27 -> 28/29, else a return kind.
int rowtype(int kind);
int coltype(int kind);
int scatype(int kind);
mstripedf* make_mstripe(const char* name, int kind, int count);
mstripedf* declare_mstripe(const char* name, int data_kind, int cols, int count);
// The stripe object of that name and kind and its element count (null when none).
mstripedf* find_mstripe(const char* name, int kind, int* count);
int copy_mstripe(const char* dst, int dst_cols, const char* src, int src_cols);
int make_contig_mstripe(const char* name, int data_kind, int cols, const char* prefix);
int make_std_mstripe(const char* name, int data_kind);

// The integrity check of the stripes, run after every command in the test and fuzz builds
// (engine/kernel/integrity.h): each row or column stripe of a user, r(), e() or program-level
// matrix belongs to a matrix of its name and holds one element for each of that matrix's rows
// or columns in exactly as many bytes, and the estimation results' names fit (estnames_check).
// Empty when sound, else the first fault found.
std::string mstripe_check();
// The estimation results' coefficient names "colnames" hold one element for each coefficient
// of "_b" (whose rows are the equations of an estimator that stores one row per equation) and
// for each row and column of "VCE", where those matrices are there. Empty when they do, else
// what differs.
std::string estnames_check();

// The extended macro functions rownames, colnames (mode 1), roweq, coleq (0), rowfullnames
// and colfullnames (2) of the matrix named at the tokenizer, into dst (macrolen bytes).
int matrownames_u(std::span<char> dst, int cols, int mode);
// The subcommands rownames, colnames (bare_is_eq 0) and roweq, coleq (1) of matrix.
int matrcnam(int bare_is_eq, int cols);

}  // namespace dorir
