#pragma once
// Why the CD drive of a letter has no medium, when it knows more than that: a disc image whose
// sheet cannot be read ("disc.cue: line 3: ..."). Empty otherwise.
#include <string>

std::string CdMediumError(char letter);
