/*
 * Copies the added songs into folders by artist and album under names built from their tags.
 * CopySongs groups the songs into a tree, cleans the names and then stages and commits the copies
 * in batches, and the order matters because each step uses what the one before left in tree_. The
 * gate carries pause and stop requests to the copying loops, which ask it through GoOn. Progress
 * goes through Post to an optional channel, and the end is reported even after an error or a stop.
 */
#include "library/FileRenamer.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "library/ReportChannel.h"
#include "platform/win/CodePage.h"
#include "platform/win/Collation.h"
#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "platform/win/StagedCopy.h"

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> lastWorkerId{0};

constexpr double kBytesPerMegabyte = 1048576.0;

constexpr std::string_view kReplacedByComma = "\"#$%&*./:;<>?@[\\]^`{|}~";

// The size in megabytes, when the text is a whole number of bytes.
bool Megabytes(const std::string& size, double& megabytes) {
    // "1572864" gives 1.5; an empty or non-numeric size returns false, and the song then adds
    // nothing to the totals.
    int64_t bytes = 0;
    if (size.empty() || !TryStrToInt64(size, bytes)) return false;
    megabytes = double(bytes) / kBytesPerMegabyte;
    return true;
}

std::string NormalTrack(const std::string& track) {
    if (track.empty()) return "0";
    int32_t number = 0;
    return TryStrToInt(track, number) && number < 10 ? "0" + track : track;
}

std::string AlbumYear(const std::string& year) {
    return year.empty() || year.find('\0') != std::string::npos ? "0000" : year;
}

// The stem cut at a character boundary so that stem and extension fit in limit bytes.
std::string FitName(std::string_view stem, const std::string& extension, size_t limit) {
    // The extension is kept whole and the stem gives way: a limit of 255 with ".mp3" leaves 251
    // bytes. The test keeps the unsigned subtraction from wrapping when the extension alone is
    // over the limit.
    const size_t room = limit > extension.size() ? limit - extension.size() : 0;
    return std::string(Utf8CutBytes(stem, room)) + extension;
}

int64_t SongsWithPath(const TTagArray& songs) {
    int64_t count = 0;
    // Songs are numbered from 1. Those without a path never enter the tree, so they must not count
    // as failed either.
    for (int32_t i = 1; i <= songs.Count; ++i) count += !songs.Items[size_t(i)].Path.empty();
    return count;
}

}  // namespace

void TTagArray::Add(TTag tag) {
    ++Count;
    // Row 0 is not used for a song, and a spare row stays after the last one. If the tenth song
    // finds the array too short, it grows to 12 + 5 = 17 rows, so that not every call has to
    // resize.
    if (Items.size() < size_t(Count) + 2) Items.resize(size_t(Round(Count * 1.2) + 5));
    Items[size_t(Count)] = std::move(tag);
}

TFileRenamer::TFileRenamer() : TThread(true), id_(++lastWorkerId), collator_(&TCollator::User()) {}

// The stop comes before the wait, since a paused copy would otherwise never reach its end.
TFileRenamer::~TFileRenamer() {
    StopCopying();
    if (channel_) channel_->Detach();
    WaitFor();
}

void TFileRenamer::SetReporter(TTagJobReporter* reporter) {
    channel_ = reporter ? std::make_shared<TReportChannel>(reporter) : nullptr;
}

void TFileRenamer::AddFile(std::string artist, std::string album, std::string title, std::string year,
                           std::string track, std::string path, std::string size) {
    songs_.Add({std::move(artist), std::move(album), std::move(title), std::move(year), std::move(track),
                std::move(path), std::move(size)});
}

bool TFileRenamer::IsPaused() const { return gate_.Paused(); }

void TFileRenamer::SetPaused(bool paused) { gate_.SetPaused(paused); }

void TFileRenamer::StopCopying() {
    // The gate is stopped first so that Post refuses new reports before the waiting ones are
    // dropped.
    gate_.Stop();
    if (channel_) channel_->DropControlReports();
}

// False means the copy was stopped, and the loops then leave. The function given to the gate
// flushes the channel, so reports still held there can go out around a pause.
bool TFileRenamer::GoOn() {
    return gate_.WaitWhilePaused([this] {
        if (channel_) channel_->Flush();
    });
}

void TFileRenamer::Post(TJobReportKind kind, TControlId control, int64_t value, std::string text) {
    if (control == kNoControl || !channel_ || gate_.Stopped()) return;
    channel_->Post({id_, kind, control, value, std::move(text)});
}

void TFileRenamer::ShowMegabytes(TControlId edit, double megabytes) {
    Post(TJobReportKind::Text, edit, 0, FloatToStrF(megabytes, TFloatFormat::ffFixed, 15, 2));
}

// After an exception, every song with a path that has no outcome yet counts as failed: with 10
// songs and 6 settled, 4 are added. Staged songs whose batch was not committed are among them. The
// end is still Finished unless the gate was stopped.
void TFileRenamer::CopySongs() {
    try {
        BuildTree();
        CleanNames();
        CopyFiles();
    } catch (...) {
        // The window waits for the end whatever went wrong; what was not finished failed.
        failed_ += SongsWithPath(songs_) - settled_;
    }
    if (channel_) {
        const TJobEnd end = gate_.Stopped() ? TJobEnd::Stopped : TJobEnd::Finished;
        if (end == TJobEnd::Finished) Post(TJobReportKind::Checked, doneBox_, 1);
        // This goes straight to the channel, because Post drops reports without a control and
        // everything after a stop.
        channel_->Post({id_, TJobReportKind::Ended, kNoControl, int64_t(end), {}});
    }
}

// The index maps a collation key to a place in tree_.Artists, and albumIndex_ grows with it so
// that one number serves both. Names that differ only in case share the entry, and the first
// spelling met names the folder. The reference holds only until the next artist is added.
TArtist& TFileRenamer::ArtistOf(const TTag& tag, size_t& index) {
    auto [place, added] = artistIndex_.try_emplace(collator_->SortKey(tag.Artist), tree_.Artists.size());
    index = place->second;
    if (added) {
        tree_.Artists.push_back({tag.Artist, {}, {}});
        albumIndex_.emplace_back();
    }
    return tree_.Artists[index];
}

// Albums are told apart by name alone within an artist. The first song met sets the year in the
// folder name, such as "1999 - Album", and later songs with another year still go there.
TAlboms& TFileRenamer::AlbumOf(TArtist& artist, size_t artistIndex, const TTag& tag) {
    auto [place, added] = albumIndex_[artistIndex].try_emplace(collator_->SortKey(tag.Album), artist.Alboms.size());
    if (added) {
        artist.Year = AlbumYear(tag.Year);
        TAlboms album;
        album.Name = tag.Album;
        album.FolderName = albumMode_ == kAlbumFolder ? tag.Album : artist.Year + " - " + tag.Album;
        artist.Alboms.push_back(std::move(album));
    }
    return artist.Alboms[place->second];
}

std::string TFileRenamer::FileNameOf(const TArtist& artist, const std::string& track, const std::string& title) const {
    switch (nameMode_) {
    case kNameTitle: return title;
    case kNameTrackTitle: return track + " - " + title;
    case kNameArtistTitle: return artist.Name + " - " + title;
    case kNameTrackArtistTitle: return track + " - " + artist.Name + " - " + title;
    // The remaining mode leaves the name empty here; TargetName takes it from the source file
    // instead.
    default: return {};
    }
}

// The lists of an album run in parallel: entry i of Titles, Tracks, Paths, Sizes and FileNames
// belongs to the same song, so they must be filled together.
void TFileRenamer::BuildTree() {
    for (int32_t i = 1; i <= songs_.Count; ++i) {
        const TTag& tag = songs_.Items[size_t(i)];
        if (tag.Path.empty()) continue;
        double megabytes = 0;
        if (Megabytes(tag.Size, megabytes)) totalMegabytes_ += megabytes;
        size_t artistIndex = 0;
        TArtist& artist = ArtistOf(tag, artistIndex);
        TAlboms& album = AlbumOf(artist, artistIndex, tag);
        const std::string track = NormalTrack(tag.Track);
        album.Titles.push_back(tag.Title);
        album.Tracks.push_back(track);
        album.Paths.push_back(tag.Path);
        album.Sizes.push_back(tag.Size);
        album.FileNames.push_back(FileNameOf(artist, track, tag.Title));
    }
}

// A slash has to go so that a name stays one path component, and dots go as well, so ".." becomes
// ",,". "A/B: Live?" turns into "A,B, Live,". The cast keeps the bytes of UTF-8 letters, negative
// in a signed char, from passing as control codes.
std::string TFileRenamer::CleanName(std::string_view name) {
    std::string cleaned(name);
    for (char& c : cleaned)
        if (static_cast<unsigned char>(c) < 32 || kReplacedByComma.find(c) != std::string_view::npos) c = ',';
    return Trim(cleaned);
}

// Cleaning comes after grouping, so artists "A?" and "A:" remain two entries but both become "A,"
// and share a folder. Extensions are not part of these names yet, which is why their dot survives.
void TFileRenamer::CleanNames() {
    for (TArtist& artist : tree_.Artists) {
        artist.Name = CleanName(artist.Name);
        for (TAlboms& album : artist.Alboms) {
            album.FolderName = CleanName(album.FolderName);
            for (std::string& name : album.FileNames) name = CleanName(name);
        }
    }
}

// Makes one level below the destination and returns the path relative to it. If the folder cannot
// be made, the parent is returned and the songs land there instead of failing.
std::string TFileRenamer::FolderPart(const std::string& parent, const std::string& name) {
    const std::string part = parent + "/" + name;
    const fs::path folder = ResolvePath(destination_ + part);
    if (DirectoryExists(folder)) return part;
    std::error_code ec;
    return fs::create_directory(folder, ec) ? part : parent;
}

void TFileRenamer::SongPassed(const std::string& path) {
    ++passed_;
    Post(TJobReportKind::Position, progressBar_, passed_);
    Post(TJobReportKind::Text, currentFile_, 0, path);
}

// Settled means the outcome is final, while passed only means the loop has handled the song; a
// staged song passes first and settles at its commit. A song already in place settles without
// counting as copied or failed.
void TFileRenamer::SongSettled(const std::string& size, TSongOutcome outcome) {
    ++settled_;
    double megabytes = 0;
    if (outcome == TSongOutcome::Copied) {
        ++copied_;
        if (Megabytes(size, megabytes)) copiedMegabytes_ += megabytes;
    } else if (outcome == TSongOutcome::Failed) {
        ++failed_;
    }
}

void TFileRenamer::ShowCopiedCounts() {
    ShowMegabytes(copiedSize_, copiedMegabytes_);
    Post(TJobReportKind::Text, copiedCount_, 0, IntToStr(copied_));
}

void TFileRenamer::CommitCopies(std::vector<std::string>& pending, TStagedCopies& copies) {
    if (channel_) channel_->Flush();  // the bar shows every staged song while they are synced
    // The index given back is that of the staged copy, so pending must hold exactly the sizes of
    // the staged songs, in staging order, and start empty for the next batch.
    copies.Commit([&](size_t i, bool ok) { SongSettled(pending[i], ok ? TSongOutcome::Copied : TSongOutcome::Failed); });
    pending.clear();
    ShowCopiedCounts();
    if (channel_) channel_->Flush();
}

std::string TFileRenamer::TargetName(const TAlboms& album, size_t song, size_t nameLimit) const {
    const std::string& source = album.Paths[song];
    const std::string extension = ExtractFileExt(source);
    if (nameMode_ != kNameSourceName) return FitName(album.FileNames[song], extension, nameLimit);
    const std::string name = ExtractFileName(source);
    // In this mode the source's own name is used without cleaning, and is only shortened if it is
    // too long.
    return FitName(std::string_view(name).substr(0, name.size() - extension.size()), extension, nameLimit);
}

void TFileRenamer::CopyFiles() {
    Post(TJobReportKind::Maximum, progressBar_, songs_.Count);
    Post(TJobReportKind::Position, progressBar_, 0);
    Post(TJobReportKind::Text, totalCount_, 0, IntToStr(songs_.Count));
    ShowMegabytes(totalSize_, totalMegabytes_);
    // All sources are registered before the first copy is staged, including those of songs whose
    // turn comes much later.
    TStagedCopies copies;
    for (const TArtist& artist : tree_.Artists)
        for (const TAlboms& album : artist.Alboms)
            for (const std::string& source : album.Paths) copies.Protect(source);
    std::vector<std::string> pending;  // the size texts of the staged songs
    // Counts on across albums and artists, so BeforeSong gets the song's place in the whole tree,
    // starting at 0.
    size_t song = 0;
    for (const TArtist& artist : tree_.Artists) {
        if (!GoOn()) break;
        const std::string artistPart = artistMode_ == kArtistFolder ? FolderPart("", artist.Name) : "";
        for (const TAlboms& album : artist.Alboms) {
            if (!GoOn()) break;
            const std::string albumPart =
                albumMode_ == kNoAlbumFolder ? artistPart : FolderPart(artistPart, album.FolderName);
            const std::string folder = destination_ + albumPart;
            const size_t nameLimit = TStagedCopies::NameLimit(folder);
            for (size_t i = 0; i < album.SongCount(); ++i, ++song) {
                if (BeforeSong) BeforeSong(song);
                // This leaves only the album's loop; the loops outside ask again and leave in
                // turn.
                if (!GoOn()) break;
                const std::string& source = album.Paths[i];
                const fs::path target = folder + "/" + TargetName(album, i, nameLimit);
                std::error_code ec;
                // Tested before staging, so that a song already at its target is not copied onto
                // itself.
                if (TStagedCopies::SameFile(source, target)) {
                    SongSettled(album.Sizes[i], TSongOutcome::InPlace);
                } else if (copies.Stage(source, target, ec)) {
                    pending.push_back(album.Sizes[i]);
                } else {
                    SongSettled(album.Sizes[i], TSongOutcome::Failed);
                }
                SongPassed(source);
                // Either limit ends a batch, so many small files and a few large ones are both
                // committed in portions.
                if (copies.Count() >= kBatchSongs || copies.Bytes() >= kBatchBytes) CommitCopies(pending, copies);
            }
        }
    }
    // Commits the last, partly filled batch. A stop also leads here, so songs staged before it are
    // still finished.
    CommitCopies(pending, copies);
}
