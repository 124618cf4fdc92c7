/*
 * Moves playlists between the active place and the tab slots, and fills the CD slot from a disc.
 * SwitchSlots stores the active playlist and then hands over to LoadSlot, which copies the slot
 * in, redraws the boxes and sets playback by the copied state. BuildCdList writes to a slot alone,
 * so its rows become active when that slot is loaded.
 */
#include "windows/PlaylistTabs.h"

#include <algorithm>

#include "engines/CdTrackName.h"
#include "platform/win/Conversions.h"
#include "controls/TimeText.h"

namespace {

// The bytes of the CD identity the configuration record keeps.
constexpr size_t kCdIdBytes = 200;
// Bytes a second of CD audio: 44,100 frames of two 16-bit samples.
constexpr double kCdBytesPerSecond = 176400;

std::string KeptCdId(const std::string& id) { return id.substr(0, kCdIdBytes); }

}  // namespace

// Dividing by 3.0 keeps the fractions of a width that is no multiple of three: at w = 100, x = 33
// is PL1, 34 to 66 are CD and 67 is PL2.
TPlaylistTab TabOfPress(int w, int x) {
    if (x < w / 3.0) return TPlaylistTab::PL1;
    if (x < w * 2 / 3.0) return TPlaylistTab::CD;
    return TPlaylistTab::PL2;
}

void LoadSlot(TPlaylistModel& model, TPlaylistView& view, const TPlayMasiv& slot) {
    CopyPlayMasiv(model.ActivePlaylist, slot);
    const TMasPLayList& list = model.List();
    view.ClearPlaylistBoxes();
    view.FillPlaylistBox(0, 1, list.Count);
    // A current track outside the list plays nothing.
    const bool hasTrack = list.Current >= 1 && list.Current <= list.Count;
    if (hasTrack && list.State == kStatePlaying) view.PlayCurrentItem(false);
    else if (hasTrack && list.State == kStatePaused) view.PlayCurrentItem(true);
    else view.StopPlayback(1);
}

// The store must come first, because LoadSlot overwrites the active playlist.
void SwitchSlots(TPlaylistModel& model, TPlaylistView& view, TPlayMasiv& saveTo, const TPlayMasiv& loadFrom) {
    CopyPlayMasiv(saveTo, model.ActivePlaylist);
    LoadSlot(model, view, loadFrom);
}

TSongRow CdRow(const std::string& cdRoot, int32_t n, int32_t lengthMs) {
    TSongRow row{};
    const std::string number = std::to_string(n);
    row[scArtist] = "CD";
    row[scTitle] = "Track " + number + " - " + FormatMsTime(std::to_string(lengthMs));
    row[scYear] = "0";
    row[scGenre] = "CD";
    row[scTrackNumber] = number;
    row[scBitRate] = "0";
    row[scDuration] = std::to_string(lengthMs);
    row[scSampleRate] = "0";
    row[scPath] = CdTrackName(cdRoot, n);
    // One second, 1000 ms, gives 176400 bytes; an unknown length passed as 0 gives 0.
    row[scFileSize] = std::to_string(Round(lengthMs / 1000.0 * kCdBytesPerSecond));
    return row;
}

bool BuildCdList(TPlayMasiv& slot, TCdSource& cd, const std::string& cdRoot, std::string& lastCdId) {
    const std::string id = cd.GetCDID();
    TMasPLayList& list = slot.List;
    // An empty list is built again even for the same disc. Both early returns come before Stop, so
    // playback goes on when nothing is rebuilt.
    if (KeptCdId(id) == KeptCdId(lastCdId) && list.Count != 0) return false;
    if (id.empty()) return false;
    cd.Stop();
    list.Count = std::max(cd.GetCDTrackCount(), 0);
    // Row 0 stays unused as tracks count from 1, and two empty rows follow the last track.
    list.Rows.assign(size_t(list.Count) + 3, TSongRow{});
    // A length the drive cannot give (-1) is listed as 0, so no row holds a negative size.
    for (int32_t n = 1; n <= list.Count; ++n)
        list.Rows[size_t(n)] = CdRow(cdRoot, n, std::max(cd.GetCDTrackLength(n), 0));
    list.Current = 0;
    list.Position = 0;
    list.State = kStateStopped;
    // The times are computed after the rows and Count are in place, since both calls work on the
    // finished list.
    ComputeTotalTime(list);
    ComputePrevDurations(list);
    lastCdId = id;
    return true;
}
