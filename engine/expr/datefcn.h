// The date and clock functions of the expression language: the routines behind their opcodes,
// and the date literals written as pseudo-functions (d(1jan1960), tc(12:30), ...) with the
// time-range tests tin() and twithin().
#pragma once

namespace dorir {

// Installs the routines and the pseudo-functions' compile rule (start-up; a second call
// changes nothing).
void datefcn_register();

// The value a date literal names: letter 'd', 'h', 'm', 'q', 'w' or 'y' (the old one-letter
// forms and td() ... tw()), or 'c' / 'C' for tc() and tC(); missing when the text names none.
double dnewtranslate(char letter, const char* text);

}  // namespace dorir
