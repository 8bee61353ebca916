// Ado-file autoload: finds, loads and checks the definition file of a command word.
#pragma once

namespace dorir {

// kind is "ado" or "class"; check non-zero verifies that the file defined the command.
int autoload(const char* kind, int check);

}  // namespace dorir
