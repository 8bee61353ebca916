// describe using, the description of a dataset file, which the describe command hands its line
// to (commands/files/dta/dusingcmd.cpp).
#pragma once

namespace dorir {

struct tokposdf;

// describe ... using: start is the tokenizer position after the command word.
int contfile(const tokposdf* start);

}  // namespace dorir
