#pragma once
// The error of a file the player writes; shown by the standard error box of the handler that
// called the writer, which ends there.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::filesystem::path& file, std::error_code code)
        : std::runtime_error("Cannot write \"" + file.string() + "\": " + code.message()), code_(code) {}
    std::error_code Code() const { return code_; }

private:
    std::error_code code_;
};
