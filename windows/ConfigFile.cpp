/*
 * Reads and writes the settings as one fixed-size record and falls back in steps when a file does
 * not decode: first to the default file, then to the built-in values. The loader's flag is shared
 * by all names it loads, so one recovery serves the whole run. Writing replaces the file as a
 * whole.
 */
#include "windows/ConfigFile.h"

#include <cstdio>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileSystem.h"
#include "windows/BadFile.h"

namespace {

// At most the first record's bytes of a file; empty when it cannot be read.
std::string ReadRecordBytes(const std::filesystem::path& file) {
    std::string bytes(kConfigRecordSize, '\0');
    std::FILE* f = std::fopen(ResolvePath(file).c_str(), "rb");
    if (!f) return {};
    // A short file gives a short string, which DecodeConfigRecord refuses.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

}  // namespace

std::filesystem::path SystemFilePath(const std::filesystem::path& startFolder, std::string_view name) {
    return startFolder / "SvSysFile" / name;
}

std::optional<TConfigRecord> ReadConfigRecord(const std::filesystem::path& file) {
    return DecodeConfigRecord(ReadRecordBytes(file));
}

void WriteConfigRecord(const std::filesystem::path& file, const TConfigRecord& record) {
    const std::filesystem::path target = ResolvePath(file);
    std::error_code ec;
    if (!ReplaceFileContents(target, EncodeConfigRecord(record), ec)) throw EInOutError(target, ec);
}

TLoadedConfig TConfigLoader::Load(std::string_view name) {
    const std::filesystem::path file = ResolvePath(SystemFilePath(startFolder_, name));
    if (auto record = ReadConfigRecord(file)) return {std::move(*record), TConfigSource::Record};
    if (recoveryUsed_) return {DefaultConfigRecord(), TConfigSource::BuiltInDefaults};
    // Set before the attempt, so a recovery that fails uses up the one chance too.
    recoveryUsed_ = true;
    KeepBadFile(file);
    const std::string defaultBytes = ReadRecordBytes(SystemFilePath(startFolder_, kDefaultConfigFileName));
    auto record = DecodeConfigRecord(defaultBytes);
    if (!record) return {DefaultConfigRecord(), TConfigSource::BuiltInDefaults};
    // The copy is what the next start reads; when it cannot be written this start still has it.
    std::error_code ec;
    // The bytes go out as they were read, not encoded again, so values that decoding corrects
    // reach the new file unchanged.
    ReplaceFileContents(file, defaultBytes, ec);
    return {std::move(*record), TConfigSource::Recovered};
}
