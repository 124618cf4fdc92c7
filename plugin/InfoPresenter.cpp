/*
 * Prepares the info box's texts and decides whether its edits are stored. The constructor takes a
 * copy of the shown titles, and Accept compares the edits with that copy before it changes the
 * lookup.
 */
#include "plugin/InfoPresenter.h"

#include "plugin/ConfigPresenter.h"
#include "plugin/TrackNames.h"

namespace {

const char* CopyText(const TTrackSpan& span) { return span.Control & 0x2 ? "Permitted" : "Prohibited"; }

}  // namespace

// A frame is 2352 bytes and 1/75 second: 300 frames give 705600 bytes and 4 seconds.
std::string TrackFacts(const TTrackSpan& span) {
    const std::string size = "Size: " + std::to_string(static_cast<int64_t>(span.Frames) * 2352) + " bytes\n";
    const std::string copy = std::string("Digital copy: ") + CopyText(span);
    if (span.IsData()) return size + "CD-Data\n" + copy;
    return size + "Length: " + std::to_string(span.Frames / 75) + " seconds\n" + "CD-DA 44100Hz Stereo\n" +
           "1411kbit\n" + "Pre-emphasis: " + (span.Control & 0x1 ? "Yes" : "No") + "\n" + copy;
}

TInfoBoxPresenter::TInfoBoxPresenter(std::string trackName, const CDROM_TOC* toc, bool discHeld, TCDDBInfo& lookup)
    : lookup_(lookup), trackName_(std::move(trackName)), track_(ExtractTrackNumber(trackName_)) {
    if (toc)
        if (const auto span = TrackSpanOf(*toc, track_)) facts_ = TrackFacts(*span);
    const TDiscTitles titles = lookup.Titles();
    titlesValid_ = titles.Valid;
    // The upper bound keeps the index inside Titles, which has slots 0 to 100.
    if (titlesValid_ && track_ >= 1 && track_ <= kMaxDiscTracks) {
        title_ = titles.Titles[track_];
        artist_ = titles.Titles[0];
        album_ = titles.Album;
    }
    okEnabled_ = lookup.UseLocalCDDB() && discHeld && track_ >= 1 && track_ <= 99 && track_ <= lookup.TrackCount;
}

void TInfoBoxPresenter::Accept(const std::string& title, const std::string& artist, const std::string& album) {
    // This also guards the index below, since okEnabled_ implies a track of 1 to 99.
    if (!okEnabled_) return;
    const std::string newTitle = EditedText(title), newArtist = EditedText(artist), newAlbum = EditedText(album);
    const bool changed = titlesValid_ ? newTitle != title_ || newArtist != artist_ || newAlbum != album_
                                      : !newTitle.empty() || !newArtist.empty() || !newAlbum.empty();
    if (!changed) return;
    // Starting from the lookup's current titles keeps those of the other tracks; when they are not
    // valid, an empty set replaces them so no leftover text is stored.
    TDiscTitles titles = lookup_.Titles();
    if (!titles.Valid) titles = TDiscTitles{};
    titles.Titles[track_] = newTitle;
    titles.Titles[0] = newArtist;
    titles.Album = newAlbum;
    lookup_.StoreTitles(std::move(titles));
}
