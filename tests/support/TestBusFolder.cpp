// Every test program gets a window-message bus folder of its own before any test runs: fresh, so
// no other program's windows are found, and short, so its socket paths fit wherever the build
// tree lies. The programs its tests start share it through the environment.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace {

constexpr std::string_view kPrefix = "/tmp/sorvek-test-bus-";

class ProgramBusFolder {
public:
    ProgramBusFolder() {
        // A test program that a test starts again (to kill it, say) keeps its starter's folder.
        const char* inherited = std::getenv("SORVEK_BUS_DIR");
        if (inherited && std::string_view(inherited).starts_with(kPrefix)) {
            path_ = inherited;
            return;
        }
        std::string pattern = std::string(kPrefix) + "XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("cannot make the test bus folder");
            std::abort();
        }
        path_ = pattern;
        owner_ = ::getpid();
        ::setenv("SORVEK_BUS_DIR", pattern.c_str(), 1);
    }
    ~ProgramBusFolder() {
        // A forked child that exits is not the owner either.
        if (::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
};

const ProgramBusFolder folder;

}  // namespace

namespace testsupport {

const std::filesystem::path& TestBusFolder() { return folder.path(); }

}  // namespace testsupport
