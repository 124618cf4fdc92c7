#pragma once
// Replacing a file's whole contents so that a crash or a full disk never leaves it half-written:
// the bytes go to a temporary file beside it, which is flushed and renamed over the old one.
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

// Replaces the file's contents. The file keeps its mode; a symbolic link keeps pointing at its
// target, whose contents are replaced. A file without write permission is refused with EACCES.
// On failure the old file is whole and ec tells why.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& ec);

// Test hook: answers an errno value to fail the replace at that step, or 0 to go on.
enum class TReplaceStep { Open, Write, Flush, Rename };
using TReplaceFaultHook = std::function<int(TReplaceStep, const std::filesystem::path& target)>;
void SetReplaceFaultHook(TReplaceFaultHook hook);
