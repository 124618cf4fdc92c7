/*
 * Turns the job's paths from the previous file count onward into song lines. ScanTags walks them
 * in order, and ScanFile picks a reader by extension. The reader's method fills a TScanRecord from
 * tags and stream values, and AddSong completes it and appends the joined line to songs_. The
 * readers share source_: OpenSource opens it and AddSong closes it, so a scan that gets past
 * OpenSource has to end in AddSong. The job's own song list receives the lines only after the last
 * path.
 */
#include "library/Scaner.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "library/ArtistCreater.h"
#include "library/LibraryFiles.h"
#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace fs = std::filesystem;

namespace {

constexpr double kBytesPerMegabyte = 1048576;

// Song lines hold whole milliseconds, so 1.5 seconds becomes "1500".
std::string Milliseconds(double seconds) { return IntToStr(Round(seconds * 1000)); }

void TakeStream(TScanRecord& record, int64_t bitRate, double seconds, int64_t sampleRate, std::string channelMode) {
    record[scBitRate] = IntToStr(bitRate);
    record[scDuration] = Milliseconds(seconds);
    record[scSampleRate] = IntToStr(sampleRate);
    record[scChannelMode] = std::move(channelMode);
}

// A template because it needs only matching method names from the reader. The Ogg reader offers
// Date instead of Year, so ScanOgg copies its fields itself.
template <typename TagReader>
void TakeTag(TScanRecord& record, const TagReader& tag) {
    record[scArtist] = tag.Artist();
    record[scAlbum] = tag.Album();
    record[scTitle] = tag.Title();
    record[scYear] = tag.Year();
    record[scGenre] = tag.Genre();
    record[scTrackNumber] = IntToStr(tag.Track());
}

}  // namespace

void MergeTagFields(TScanRecord& result, const TScanRecord& id3v1, const TScanRecord& id3v2) {
    for (int slot : {scArtist, scAlbum, scTitle, scYear, scGenre, scTrackNumber})
        result[slot] = id3v2[slot].empty() ? id3v1[slot] : id3v2[slot];
}

void TScaner::ScanTags() {
    CTagAndLib& job = Job();
    EnableBox(job.GetScaningTagsBox());
    paths_ = &JobFiles();
    // The library's lines enter songs_ first, which puts them ahead of the new ones.
    if (job.AddMode) ReadLibrarySongs();
    // The count is raised to 0 while still signed, since -1 cast to size_t would be huge. The
    // upper bound keeps the unsigned subtractions below from wrapping: with 10 paths and a count
    // of 12 it becomes 10, and nothing is scanned.
    prevFileCount_ = std::min(static_cast<size_t>(std::max(job.GetPrevFileCount(), 0)), paths_->size());

    songs_.reserve(songs_.size() + paths_->size() - prevFileCount_);
    SetProgress(0);
    SetProgressMaximum(static_cast<int64_t>(paths_->size()));
    ShowCount(job.GetFilesCounter(), static_cast<int64_t>(paths_->size() - prevFileCount_));
    ShowText(job.GetSongCounter(), "0");
    for (size_t i = prevFileCount_; i < paths_->size(); ++i) {
        Look();
        ScanFile(i);
        ShowProgress(i);
    }
    // An exception during the scan leaves this list untouched, because the lines wait in songs_
    // until here.
    std::vector<std::string>& songs = JobSongs();
    songs.insert(songs.end(), std::make_move_iterator(songs_.begin()), std::make_move_iterator(songs_.end()));
    songs_.clear();

    TickBox(job.GetScaningTagsBox());
    StartNext<TArtistCreater>(job.RunArtistCreater, job.GetArtistPriority());
}

void TScaner::ReadLibrarySongs() {
    const fs::path file = fs::path(Job().GetLibraryPath()) / kAllSongsFile;
    if (!ReadTextLines(file, songs_, HoldsSongField))
        throw std::runtime_error("The library's song list " + file.string() + " cannot be read");
}

// The bar runs over all paths but the counter over new ones: with 40 earlier paths, index 40 shows
// position 41 and count 1.
void TScaner::ShowProgress(size_t index) {
    CTagAndLib& job = Job();
    SetProgress(static_cast<int64_t>(index + 1));
    ShowCount(job.GetSongCounter(), static_cast<int64_t>(index + 1 - prevFileCount_));
    ShowText(job.GetInfoField(), (*paths_)[index]);
    ShowText(job.GetFileSizeCounter(), FloatToStrF(megabytes_, TFloatFormat::ffFixed, 15, 2));
}

void TScaner::ScanFile(size_t index) {
    const std::string extension = Utf8LowerCase(ExtractFileExt((*paths_)[index]));
    if (extension == ".mp3") ScanMP3(index);
    else if (extension == ".ogg") ScanOgg(index);
    else if (extension == ".wma") ScanWMA(index);
}

// A file that exists but cannot be opened also gives true, so callers test IsOpen before reading.
// Such a song still gets a line, built from defaults with size 0.
bool TScaner::OpenSource(size_t index, size_t headBytes, size_t tailBytes) {
    const std::string& path = (*paths_)[index];
    return source_.Open(path, headBytes, tailBytes) || FileExists(path);
}

void TScaner::ScanMP3(size_t index) {
    if (!OpenSource(index, TMPEGaudio::kHeadBytes, TMPEGaudio::kTailBytes)) return;
    TScanRecord fromId3v1, fromId3v2, record;
    bool tagsRead = false;
    if (source_.IsOpen()) {
        // Both reads run before either result is tested, so a failed ID3v1 read does not keep the
        // ID3v2 fields out.
        const bool id3v1Read = id3v1_.ReadFromSource(source_);
        const bool id3v2Read = id3v2_.ReadFromSource(source_);
        if (id3v1Read && id3v1_.Exists()) TakeTag(fromId3v1, id3v1_);
        if (id3v2Read && id3v2_.Exists()) TakeTag(fromId3v2, id3v2_);
        tagsRead = id3v1Read && id3v2Read;
    }
    MergeTagFields(record, fromId3v1, fromId3v2);
    // The stream reader reads both tags too (it fails without them): it takes them as read here.
    if (tagsRead && mpeg_.ReadFromSource(source_, id3v1_, id3v2_) && mpeg_.GetValid())
        TakeStream(record, mpeg_.GetBitRate(), mpeg_.GetDuration(), mpeg_.GetSampleRate(), mpeg_.GetChannelMode());
    AddSong(index, record);
}

void TScaner::ScanOgg(size_t index) {
    if (!OpenSource(index, TOggVorbis::kHeadBytes, TOggVorbis::kTailBytes)) return;
    TScanRecord record;
    if (source_.IsOpen() && ogg_.ReadFromSource(source_) && ogg_.Valid()) {
        record[scArtist] = ogg_.Artist();
        record[scAlbum] = ogg_.Album();
        record[scTitle] = ogg_.Title();
        record[scYear] = ogg_.Date();
        record[scGenre] = ogg_.Genre();
        record[scTrackNumber] = IntToStr(ogg_.Track());
        TakeStream(record, ogg_.GetBitRate(), ogg_.GetDuration(), ogg_.SampleRate(), ogg_.GetChannelMode());
    }
    AddSong(index, record);
}

void TScaner::ScanWMA(size_t index) {
    if (!OpenSource(index, TWMAfile::kHeadBytes, TWMAfile::kTailBytes)) return;
    TScanRecord record;
    if (source_.IsOpen() && wma_.ReadFromSource(source_) && wma_.Valid()) {
        TakeTag(record, wma_);
        TakeStream(record, wma_.BitRate(), wma_.Duration(), wma_.SampleRate(), wma_.GetChannelMode());
    }
    AddSong(index, record);
}

void TScaner::AddSong(size_t index, TScanRecord& record) {
    // The size has to be taken before the source is closed.
    const int64_t size = source_.IsOpen() ? source_.Size() : 0;
    source_.Close();
    record[scPath] = (*paths_)[index];
    record[scFileSize] = IntToStr(size);
    megabytes_ += static_cast<double>(size) / kBytesPerMegabyte;
    // The path must already be in the record, because an empty title is replaced by it. Sample
    // rate and channel mode have no default and may stay empty.
    NormalizeSongRecord(record);
    songs_.push_back(JoinSongFields(record));
}
