#pragma once
// Realistic playlists for the playlist benchmarks, and a view that draws nothing.
#include <cstdint>

#include "windows/Playlist.h"

namespace playlistbench {

// A table of count songs (row 0 empty) as a library scan writes them.
masTag MakeSongRows(int32_t count, int32_t seed = 0);

// The playlist rows plus the header a playing list has.
void FillPlaylist(TPlist& list, int32_t count, int32_t seed = 0);

class NullView : public TPlaylistView {
public:
    void ClearPlaylistBoxes() override {}
    void FillPlaylistBox(int32_t, int32_t, int32_t) override {}
    void DeletePlaylistBoxLine(int32_t) override {}
    void MarkPlayingItem(std::string_view) override {}
    void UnmarkPlayingLine() override {}
    void RefreshSizeText() override {}
    void ResetListScrollPositions() override {}
    void ShrinkListScrollRange() override {}
    void EmptyPlaylistScrollBar() override {}
    void PlayCurrentItem(bool) override {}
    void StopPlayback(int32_t) override {}
    void ResetPlayPosition() override {}
    void UpdateTimeDisplay() override {}
    void UncheckMenuItem(TPlaylistMenuItem) override {}
    void HideMarkLabels() override {}
    bool LoadOptionPlaysSong() const override { return false; }
    TPlaylistTab VisibleTab() const override { return TPlaylistTab::PL1; }
};

}  // namespace playlistbench
