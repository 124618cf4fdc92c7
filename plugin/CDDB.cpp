/*
 * Holds the titles of the current disc and fills them from cdplayer.ini or, failing that, from a
 * CDDB server on a worker thread. For each disc the owner calls Clear, sets the layout fields and
 * then calls Lookup. The settings, the titles and the current job are shared with the worker under
 * mutex_; the layout fields are not, so a job carries its own copy. A result is published only if
 * its job is still current and the title version has not moved.
 */
#include "plugin/CDDB.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/win/IniFile.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ShellFolders.h"

namespace {

constexpr size_t kLocalValueBuffer = 255;

// The disc's section of cdplayer.ini: its artist, album, track count and track titles.
void WriteLocal(uint32_t discKey, uint8_t trackCount, const TDiscTitles& titles) {
    // Key 0 is the state after Clear, when there is no disc to write a section for.
    if (discKey == 0) return;
    std::error_code ignored;
    std::filesystem::create_directories(GetWindowsDirectory(), ignored);
    const std::string section = CDPlayerSection(discKey);
    std::vector<TIniChange> changes = {{section, "Artist", titles.Titles[0]},
                                       {section, "Title", titles.Album},
                                       {section, "NumTracks", std::to_string(trackCount)}};
    // The file counts tracks from 0 while Titles counts them from 1 and keeps the artist at 0, so
    // track 1 is stored under "0".
    for (int i = 1; i <= trackCount && i <= kMaxDiscTracks; ++i)
        changes.push_back({section, std::to_string(i - 1), titles.Titles[i]});
    WritePrivateProfileChanges(changes, CDPlayerIni());
}

}  // namespace

// Everything the worker needs to know about the disc, copied at the start so that it never reads
// the layout fields while their owner changes them.
struct TCDDBInfo::TJob {
    TLookupRequest Request;
    uint32_t DiscKey = 0;
    uint64_t TitlesVersion = 0;  // the set that was out when the job started
    TCancellation Cancel;
};

uint32_t DigitSum(uint32_t n) {
    uint32_t sum = 0;
    // Takes the digits from the right: 202 gives 2 + 0 + 2 = 4, and 0 gives 0.
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

std::filesystem::path CDPlayerIni() { return GetWindowsDirectory() / "cdplayer.ini"; }

std::string CDPlayerSection(uint32_t discKey) {
    char name[16];
    std::snprintf(name, sizeof name, "%X", discKey);
    return name;
}

TCDDBInfo::TCDDBInfo(std::string clientText) : clientText_(std::move(clientText)) { Clear(); }

TCDDBInfo::~TCDDBInfo() { EndLookup(); }

bool TCDDBInfo::UseCDDB() const {
    std::lock_guard lock(mutex_);
    return useCDDB_;
}

bool TCDDBInfo::UseLocalCDDB() const {
    std::lock_guard lock(mutex_);
    return useLocalCDDB_;
}

void TCDDBInfo::SetUseCDDB(bool on) {
    {
        std::lock_guard lock(mutex_);
        if (useCDDB_ == on) return;
        useCDDB_ = on;
        if (useCDDB_ || useLocalCDDB_) return;
    }
    // Called after the lock is released: Clear locks mutex_ again through EndLookup and
    // PublishTitles, and the mutex is not recursive.
    Clear();
}

void TCDDBInfo::SetUseLocalCDDB(bool on) {
    {
        std::lock_guard lock(mutex_);
        if (useLocalCDDB_ == on) return;
        useLocalCDDB_ = on;
        if (useCDDB_ || useLocalCDDB_) return;
    }
    Clear();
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

void TCDDBInfo::SetNetwork(TCDDBNetwork network) {
    std::lock_guard lock(mutex_);
    network_ = std::move(network);
}

void TCDDBInfo::Clear() {
    // The old lookup is ended first, so it can't publish its titles after the reset below. DiscID
    // 0 is what lets the next Lookup run.
    EndLookup();
    DiscKey = 0;
    TrackCount = 0;
    Start.fill(-1);
    TotalSeconds = 0;
    DiscID = 0;
    PublishTitles(TDiscTitles{});
}

// Cancels the current job (its socket waits and name resolution end at once) and joins it.
void TCDDBInfo::EndLookup() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        if (job_) job_->Cancel.Cancel();
        job_.reset();
        // The thread is moved out under the lock but joined after it, because the worker needs
        // mutex_ to finish; joining while holding it would deadlock. A worker that has already
        // finished is still joinable and is collected here too.
        thread = std::move(thread_);
    }
    if (thread.joinable()) thread.join();
}

bool TCDDBInfo::LookupRunning() const {
    std::lock_guard lock(mutex_);
    return job_ != nullptr;
}

void TCDDBInfo::CalcDiscID() {
    uint32_t sum = 0;
    // The 150 frames are the two seconds before LBA 0, at 75 frames a second. Starts 0 and 15000
    // give seconds 2 and 202, so the digit sums add up to 2 + 4 = 6. With 400 seconds and 2 tracks
    // the id is 0x06019002.
    for (int i = 0; i < TrackCount && i < kMaxDiscTracks; ++i)
        sum += DigitSum(static_cast<uint32_t>(Start[i] + 150) / 75);
    DiscID = (sum % 255) << 24 | static_cast<uint32_t>(TotalSeconds) << 8 | TrackCount;
}

void TCDDBInfo::Lookup() {
    // A DiscID other than 0 means this disc was looked up already, so repeated calls cost nothing.
    if (!Enabled() || DiscID != 0) return;
    EndLookup();
    CalcDiscID();
    if (UseLocalCDDB() && ReadLocal()) return;
    if (UseCDDB()) StartJob();
}

// The disc's section, when it describes as many tracks as the disc has.
bool TCDDBInfo::ReadLocal() {
    const std::filesystem::path file = CDPlayerIni();
    const std::string section = CDPlayerSection(DiscKey);
    const auto value = [&](const std::string& key) {
        return GetPrivateProfileString(section.c_str(), key.c_str(), "", kLocalValueBuffer, file);
    };
    // A missing file or section yields the empty default, which never equals a number, so this
    // test also covers a disc that isn't in the file.
    if (value("NumTracks") != std::to_string(TrackCount)) return false;
    TDiscTitles titles;
    titles.Valid = true;
    titles.Titles[0] = value("Artist");
    titles.Album = value("Title");
    for (int i = 1; i <= TrackCount && i <= kMaxDiscTracks; ++i) titles.Titles[i] = value(std::to_string(i - 1));
    PublishTitles(std::move(titles));
    return true;
}

void TCDDBInfo::StartJob() {
    auto job = std::make_shared<TJob>();
    job->Request.ClientText = clientText_;
    job->Request.DiscID = DiscID;
    job->Request.TrackCount = TrackCount;
    job->Request.Start = Start;
    job->Request.TotalSeconds = TotalSeconds;
    job->DiscKey = DiscKey;
    // Held until the thread is stored. The worker's first step takes the same lock, so it can't
    // run on before job_ and thread_ are set.
    std::lock_guard lock(mutex_);
    job->Request.ServerAddress = serverAddress_;
    job->TitlesVersion = titlesVersion_;
    job_ = job;
    thread_ = std::thread([this, job] { RunJob(job); });
}

// Runs on the worker thread. The shared pointer keeps the job alive after EndLookup has dropped
// job_.
void TCDDBInfo::RunJob(const std::shared_ptr<TJob>& job) {
    TCDDBNetwork network;
    {
        std::lock_guard lock(mutex_);
        network = network_;
    }
    const std::string failure =
        CDDBThreadProc(job->Request, network, job->Cancel, [&](TDiscTitles titles) { PublishFound(*job, std::move(titles)); });
    bool current = false;
    {
        std::lock_guard lock(mutex_);
        // Worked out before job_ is reset, since the comparison would fail afterwards. A cancelled
        // or replaced lookup thus ends without an error message.
        current = job_ == job && !job->Cancel.Cancelled();
        if (job_ == job) job_.reset();
    }
    // Queued to the GUI thread: the lookup never waits for the user.
    if (current && !failure.empty()) PostMessageBox(kNoWindow, failure, kCDDBErrorCaption, MB_OK | MB_ICONERROR);
}

void TCDDBInfo::PublishFound(TJob& job, TDiscTitles titles) {
    bool saveLocal = false;
    {
        std::lock_guard lock(mutex_);
        // Test and store happen under one lock, so titles stored by the user in between can't be
        // overwritten by an older answer.
        if (job_.get() != &job || job.Cancel.Cancelled() || job.TitlesVersion != titlesVersion_) return;
        titles_ = titles;
        ++titlesVersion_;
        saveLocal = useLocalCDDB_;
    }
    // The file is written outside the lock, with the job's own key and track count, so the section
    // belongs to the disc that was asked about.
    if (saveLocal) WriteLocal(job.DiscKey, job.Request.TrackCount, titles);
}

TDiscTitles TCDDBInfo::Titles() const {
    std::lock_guard lock(mutex_);
    return titles_;
}

void TCDDBInfo::PublishTitles(TDiscTitles titles) {
    std::lock_guard lock(mutex_);
    titles_ = std::move(titles);
    ++titlesVersion_;
}

void TCDDBInfo::StoreTitles(TDiscTitles titles) {
    titles.Valid = true;
    // Publishing raises the version, which makes a lookup still running discard its result.
    PublishTitles(std::move(titles));
    SaveLocal();
}

void TCDDBInfo::SaveLocal() const {
    TDiscTitles titles;
    {
        std::lock_guard lock(mutex_);
        if (!useLocalCDDB_ || !titles_.Valid) return;
        titles = titles_;
    }
    WriteLocal(DiscKey, TrackCount, titles);
}
