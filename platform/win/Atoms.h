#pragma once
// Global atoms: small numbers standing for names, compared without regard to ASCII case and
// counted, as the hot keys use them. The table belongs to the process.
#include <cstdint>
#include <string_view>

using ATOM = uint16_t;

// The atom of the name, added or counted once more; 0 for an empty name or a full table.
ATOM GlobalAddAtom(std::string_view name);
// Counts the atom down and forgets it at 0. Answers 0 on success, the atom when it is unknown.
ATOM GlobalDeleteAtom(ATOM atom);
