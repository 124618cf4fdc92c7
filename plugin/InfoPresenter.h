#pragma once
// What the CD Info Box shows and stores, apart from the box: the track's facts from the table of
// contents, the titles the edits open with, whether OK may store, and what it stores.
#include <cstdint>
#include <string>

#include "platform/cdrom/DeviceControl.h"
#include "plugin/CDDB.h"
#include "plugin/TocRecord.h"

// "Size: ... bytes", then the kind of track and its flags, one per line.
std::string TrackFacts(const TTrackSpan& span);

class TInfoBoxPresenter {
public:
    // toc: the TOC of the track's disc, null when it could not be read; discHeld: the lookup
    // describes that disc.
    TInfoBoxPresenter(std::string trackName, const CDROM_TOC* toc, bool discHeld, TCDDBInfo& lookup);

    const std::string& TrackName() const { return trackName_; }
    // Empty for a track the TOC does not hold.
    const std::string& Facts() const { return facts_; }
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    // Only with the local CDDB on, for a track 1 to 99 of the disc the lookup holds.
    bool OkEnabled() const { return okEnabled_; }

    // OK: edits that changed what the box showed (or that give titles where there were none)
    // become the disc's titles and go to cdplayer.ini.
    void Accept(const std::string& title, const std::string& artist, const std::string& album);

private:
    TCDDBInfo& lookup_;
    std::string trackName_;
    uint32_t track_ = 0;
    std::string facts_;
    bool titlesValid_ = false;
    std::string title_, artist_, album_;
    bool okEnabled_ = false;
};
