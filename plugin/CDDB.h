#pragma once
// The titles of one audio CD (artist, album, track titles) and the disc layout they are looked up
// by. The plug-in object fills in the layout of each new disc and starts the lookup, which
// answers from cdplayer.ini at once or asks the CDDB server on a thread of its own. Readers take
// the titles as one complete set; a lookup publishes its set whole, and only while it is still
// the current one and nobody stored titles meanwhile.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "plugin/CDDBClient.h"
#include "plugin/CDDBNetwork.h"
#include "plugin/DiscTitles.h"

inline constexpr char kCDDBErrorCaption[] = "CDDB - Error";

class TCDDBInfo {
public:
    explicit TCDDBInfo(std::string clientText);
    // Ends a running lookup.
    ~TCDDBInfo();
    TCDDBInfo(const TCDDBInfo&) = delete;
    TCDDBInfo& operator=(const TCDDBInfo&) = delete;

    const std::string& ClientText() const { return clientText_; }

    bool UseCDDB() const;
    bool UseLocalCDDB() const;
    // Turning both off clears the titles.
    void SetUseCDDB(bool on);
    void SetUseLocalCDDB(bool on);
    bool Enabled() const;
    void SetServerAddress(std::string address);
    std::string ServerAddress() const;
    // The resolver, port and time-out of later lookups.
    void SetNetwork(TCDDBNetwork network);

    // Ends a running lookup and forgets the disc and its titles.
    void Clear();
    // Looks the disc of the layout below up when a lookup is on and this disc has none yet.
    void Lookup();
    // Whether a lookup thread is still at work.
    bool LookupRunning() const;
    // The CDDB disc id of the layout, kept in DiscID.
    void CalcDiscID();

    // The disc described, filled in before Lookup. Start n - 1 is track n's LBA, -1 for none.
    uint32_t DiscKey = 0;
    uint8_t TrackCount = 0;
    std::array<int32_t, kMaxDiscTracks> Start{};
    uint16_t TotalSeconds = 0;
    uint32_t DiscID = 0;

    TDiscTitles Titles() const;
    void PublishTitles(TDiscTitles titles);
    // Edited titles: published, then written to cdplayer.ini.
    void StoreTitles(TDiscTitles titles);
    // Writes the disc's titles to cdplayer.ini while the local file is in use and they are valid.
    void SaveLocal() const;

private:
    struct TJob;
    void EndLookup();
    bool ReadLocal();
    void StartJob();
    void RunJob(const std::shared_ptr<TJob>& job);
    void PublishFound(TJob& job, TDiscTitles titles);

    const std::string clientText_;
    mutable std::mutex mutex_;
    bool useCDDB_ = false;
    bool useLocalCDDB_ = false;
    std::string serverAddress_;
    TCDDBNetwork network_;
    TDiscTitles titles_;
    uint64_t titlesVersion_ = 0;  // counts the sets published
    std::shared_ptr<TJob> job_;   // the current lookup, until it ends
    std::thread thread_;
};

// The sum of the decimal digits of n.
uint32_t DigitSum(uint32_t n);

// cdplayer.ini in the Windows directory, and the section of a disc key ("%X").
std::filesystem::path CDPlayerIni();
std::string CDPlayerSection(uint32_t discKey);
