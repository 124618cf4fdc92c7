#pragma once
// The second stage of a library build job: a song line for each new path, from the file's tags
// and stream values. One reader of each kind serves the whole scan; the readers of one file share
// one open of it.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "library/SongLines.h"
#include "library/TegAndLib.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"
#include "tags/MPEGaudio.h"
#include "tags/OggVorbis.h"
#include "tags/TagSource.h"
#include "tags/WMAfile.h"

// The fields of one song as the readers fill them (0 to 11, see TSongColumn).
using TScanRecord = std::array<std::string, kSongFieldCount>;

// Artist, album, title, year, genre and track: the ID3v2 value unless it is empty, else the
// ID3v1 value.
void MergeTagFields(TScanRecord& result, const TScanRecord& id3v1, const TScanRecord& id3v2);

class TScaner : public TTagStage {
public:
    TScaner(CTagAndLib& job, TTagStage* finder) : TTagStage(job, finder, TTagJobStage::Scanner) {}

protected:
    void Work() override { ScanTags(); }

private:
    void ScanTags();
    void ReadLibrarySongs();
    void ScanFile(size_t index);
    void ScanMP3(size_t index);
    void ScanOgg(size_t index);
    void ScanWMA(size_t index);
    // Opens path index for the readers; false when the file is gone (it gets no song line).
    bool OpenSource(size_t index, size_t headBytes, size_t tailBytes);
    // The path, the size, the defaults; the line joins the song list.
    void AddSong(size_t index, TScanRecord& record);
    void ShowProgress(size_t index);

    const std::vector<std::string>* paths_ = nullptr;
    std::vector<std::string> songs_;
    size_t prevFileCount_ = 0;
    double megabytes_ = 0;
    TTagSource source_;
    TID3v1 id3v1_;
    TID3v2 id3v2_;
    TMPEGaudio mpeg_;
    TOggVorbis ogg_;
    TWMAfile wma_;
};
