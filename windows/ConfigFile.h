#pragma once
// The configuration record's file SvSysFile/Conf.scf below the start folder, and its recovery
// from the default record SvSysFile/DefaultConf.scf.
#include <filesystem>
#include <string_view>

#include "windows/ConfigRecord.h"
#include "windows/InOutError.h"

// Start folder/SvSysFile/name: the configuration, default configuration and equalizer files.
std::filesystem::path SystemFilePath(const std::filesystem::path& startFolder, std::string_view name);

enum class TConfigSource {
    Record,        // the file's own record
    Recovered,     // the file was bad or missing and DefaultConf.scf took its place
    BuiltInDefaults  // nothing usable on disk: DefaultConfigRecord()
};

struct TLoadedConfig {
    TConfigRecord Record;
    TConfigSource Source = TConfigSource::Record;
};

// Reads configuration records for one run of the player. A missing, short or invalid record is
// recovered at most once per loader: the bad file is kept as its name + ".bad", DefaultConf.scf
// is copied over it, and its record is used. When DefaultConf.scf is missing or bad too, or
// recovery was used already, the record is DefaultConfigRecord() and no file changes.
class TConfigLoader {
public:
    explicit TConfigLoader(std::filesystem::path startFolder) : startFolder_(std::move(startFolder)) {}

    TLoadedConfig Load(std::string_view name);
    bool RecoveryUsed() const { return recoveryUsed_; }

private:
    std::filesystem::path startFolder_;
    bool recoveryUsed_ = false;
};

// The first record of a file; nullopt when it is missing, short or invalid.
std::optional<TConfigRecord> ReadConfigRecord(const std::filesystem::path& file);

// Writes the record by atomic replace; on failure the old file is whole and EInOutError is thrown.
void WriteConfigRecord(const std::filesystem::path& file, const TConfigRecord& record);
