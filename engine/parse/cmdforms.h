// The forms of _parse (the handler, commands/parse/usparsecmd.cpp, reads each form's names and
// options): texts of compound commands held in local macros of the running level are split,
// put back together, and their repeated or numbered options merged or spread. Every name is a
// local macro's, without its leading "_". A failure leaves by throwing its code once its message
// has been written, as the scans of cmdtext.h do.
#pragma once
#include <string>
#include <vector>

#include "engine/parse/cmdtext.h"

namespace dorir::cmdtext {

// An option name of common(): lower-cased, with its minimum abbreviation, and whether it was
// given as a switch (without "(").
struct commondf {
    std::string name;  // lower-case name
    int min = 0;       // minimum abbreviation
    bool isswitch = false;  // given without "("
};

// Removes the local name.
void unset(const std::string& name);

// comma: before gets the text of src up to its options' comma, after the comma and the options.
void comma(const std::string& before, const std::string& after, const std::string& src);
// combine: dest gets src with the occurrences of each numbered option p1() ... p20() merged.
void combine(const std::string& dest, const std::string& src);
// combop: dest gets src with the occurrences of option on merged (the rightmost alone with
// rightmost), in the options part or, with opsin, anywhere.
void combop(const std::string& dest, const std::string& src, const opnamedf& on, bool opsin, bool rightmost);
// factor: dest gets src with the arguments of option on spread into numbered options p#() (at
// most n), each through the template to (an "X" or two, 197 without one); rmquotes takes quotes
// off quoted arguments.
void factor(const std::string& dest, const std::string& src, const opnamedf& on, const std::string& to, bool rmquotes,
            int n);
// factordot: dest gets src with each pstar(# text) spread into p#(text) ... pn(text).
void factordot(const std::string& dest, const std::string& src, int n);
// expandarg: dest gets the words of src with "=" repeating the word before and a trailing
// ".." or "..." repeating it up to n words.
void expandarg(const std::string& dest, const std::string& src, const opnamedf& on, int n);
// expand: the pieces of src (parenthesised or between "||") into stub1_1, stub1_2, ..., their
// count into stub1_n, and the shared options (those of common among them), if, in and, with
// gweight, weight into stub2_op, stub2_if, stub2_in and stub2_wt. A failure leaves none of the
// pieces and no count.
void expand(const std::string& stub1, const std::string& stub2, const std::string& src, const std::vector<commondf>& common,
            bool gweight);
// canonicalize: dest gets the command text that the pieces and shared parts of stub1 and stub2
// make; drop removes them.
void canonicalize(const std::string& dest, const std::string& stub1, const std::string& stub2, bool drop, bool gweight);

}  // namespace dorir::cmdtext
