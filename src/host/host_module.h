#pragma once
// The program's modules (beside the program in ../lib/trelk): each is loaded
// only when a run wants what it does, so that a run that does not never loads
// the libraries it brings. A module is never unloaded: the objects it made,
// and what it scheduled on the machine with its own copy of the machine's code
// (a held key's repeat), may be destroyed after whatever else of it is seen.
#include <string>

namespace trelk {

// The path of the module at `from_program` (relative to the folder of this
// program's own file).
std::string module_path(const char* from_program);

// The entry point `entry` of the module at `path`. Throws std::runtime_error,
// saying why and naming the module as `what`, when it cannot be loaded or has
// no such entry.
void* module_entry(const std::string& path, const char* entry, const std::string& what);

}  // namespace trelk
