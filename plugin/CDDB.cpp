#include "plugin/CDDB.h"

TCDDBInfo::TCDDBInfo(std::string clientText) : clientText_(std::move(clientText)) { Clear(); }

bool TCDDBInfo::UseCDDB() const {
    std::lock_guard lock(mutex_);
    return useCDDB_;
}

bool TCDDBInfo::UseLocalCDDB() const {
    std::lock_guard lock(mutex_);
    return useLocalCDDB_;
}

void TCDDBInfo::SetUseCDDB(bool on) {
    std::lock_guard lock(mutex_);
    if (useCDDB_ == on) return;
    useCDDB_ = on;
    if (!useCDDB_ && !useLocalCDDB_) ClearLocked();
}

void TCDDBInfo::SetUseLocalCDDB(bool on) {
    std::lock_guard lock(mutex_);
    if (useLocalCDDB_ == on) return;
    useLocalCDDB_ = on;
    if (!useCDDB_ && !useLocalCDDB_) ClearLocked();
}

bool TCDDBInfo::Enabled() const {
    std::lock_guard lock(mutex_);
    return useCDDB_ || useLocalCDDB_;
}

void TCDDBInfo::SetServerAddress(std::string address) {
    std::lock_guard lock(mutex_);
    serverAddress_ = std::move(address);
}

std::string TCDDBInfo::ServerAddress() const {
    std::lock_guard lock(mutex_);
    return serverAddress_;
}

void TCDDBInfo::Clear() {
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void TCDDBInfo::ClearLocked() {
    DiscKey = 0;
    TrackCount = 0;
    Start.fill(-1);
    TotalSeconds = 0;
    DiscID = 0;
    titles_ = TDiscTitles{};
}

// cdplayer.ini and the CDDB server are asked from the settings dialogs on; until then a disc
// keeps its "CD Track" titles.
void TCDDBInfo::Lookup() {}

TDiscTitles TCDDBInfo::Titles() const {
    std::lock_guard lock(mutex_);
    return titles_;
}

void TCDDBInfo::PublishTitles(TDiscTitles titles) {
    std::lock_guard lock(mutex_);
    titles_ = std::move(titles);
}
