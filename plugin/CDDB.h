#pragma once
// The titles of one audio CD (artist, album, track titles) and the disc layout they are looked up
// by. The plug-in object fills in the layout of each new disc and starts the lookup; readers take
// the titles as one complete set. The lookup itself (cdplayer.ini and the CDDB server) is not
// here yet: Lookup only checks that it is wanted, and the titles stay invalid.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

inline constexpr int kMaxDiscTracks = 100;

// Title 0 is the artist, title n the title of track n.
struct TDiscTitles {
    bool Valid = false;
    std::string Album;
    std::array<std::string, kMaxDiscTracks + 1> Titles;
};

class TCDDBInfo {
public:
    explicit TCDDBInfo(std::string clientText);

    const std::string& ClientText() const { return clientText_; }

    bool UseCDDB() const;
    bool UseLocalCDDB() const;
    // Turning both off clears the titles.
    void SetUseCDDB(bool on);
    void SetUseLocalCDDB(bool on);
    bool Enabled() const;
    void SetServerAddress(std::string address);
    std::string ServerAddress() const;

    // Forgets the disc and its titles.
    void Clear();
    // Looks the disc of the layout below up when a lookup is on and this disc has none yet.
    void Lookup();

    // The disc described, filled in before Lookup. Start n - 1 is track n's LBA, -1 for none.
    uint32_t DiscKey = 0;
    uint8_t TrackCount = 0;
    std::array<int32_t, kMaxDiscTracks> Start{};
    uint16_t TotalSeconds = 0;
    uint32_t DiscID = 0;

    TDiscTitles Titles() const;
    void PublishTitles(TDiscTitles titles);

private:
    void ClearLocked();

    const std::string clientText_;
    mutable std::mutex mutex_;
    bool useCDDB_ = false;
    bool useLocalCDDB_ = false;
    std::string serverAddress_;
    TDiscTitles titles_;
};
