/*
 * Builds the shell command for the image maker and reports whether it exited with 0.
 */
#include "tests/support/CdImage.h"

#include "tests/support/TestSupport.h"

namespace testsupport {

bool MakeCdImage(const std::filesystem::path& cue, const std::string& lengths, const std::string& options) {
    // options and lengths stay unquoted, so the shell splits them into separate arguments.
    return RunCommand(ShellQuote(SORVEK_MAKE_CD_IMAGE) + " " + options + " " + ShellQuote(cue.string()) + " " + lengths) == 0;
}

}  // namespace testsupport
