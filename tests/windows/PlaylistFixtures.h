/*
 * Builds playlists of made-up songs and stands in for the window that a playlist model draws on.
 * Tables count from 1: row 0 stays empty, and Titles reads rows 1 to Count back as plain strings
 * to compare. The view does no drawing; its commands append a short text to one log, so a test
 * checks both which calls were made and their order. Tests clear that log between cases.
 */
#pragma once
// Song rows and a recording view for the playlist tests.
#include <cstdio>
#include <string>
#include <vector>

#include "windows/Playlist.h"

namespace playlisttest {

// Each song lasts 1000 ms unless told otherwise, so the total of n songs is n * 1000. Fields not
// set here stay empty.
inline TSongRow Song(const std::string& title, const std::string& durationMs = "1000") {
    TSongRow row{};
    row.Set(scArtist, "Artist of " + title);
    row.Set(scAlbum, "Album");
    row.Set(scTitle, title);
    row.Set(scYear, "2001");
    row.Set(scDuration, durationMs);
    row.Set(scPath, "/music/" + title + ".mp3");
    row.Set(scFileSize, "1048576");
    return row;
}

// A table of songs with the titles given, row 0 empty.
inline masTag Songs(const std::vector<std::string>& titles) {
    masTag rows(1);
    for (const auto& title : titles) rows.push_back(Song(title));
    return rows;
}

inline std::vector<std::string> Titles(const TPlist& list) {
    std::vector<std::string> titles;
    for (int32_t k = 1; k <= list.Count; ++k) titles.emplace_back(list.Rows.at(static_cast<size_t>(k))[scTitle]);
    return titles;
}

// Replaces just the rows and Count; Current, State, Position and the rest keep their values, so a
// test that loops over cases sets them itself. Three titles give 5 rows: the empty row 0, the
// songs and one spare row.
inline void Fill(TPlist& list, const std::vector<std::string>& titles) {
    list.Rows = Songs(titles);
    list.Rows.resize(titles.size() + 2);
    list.Count = static_cast<int32_t>(titles.size());
}

class FakeView : public TPlaylistView {
public:
    std::vector<std::string> calls;
    bool playsSong = false;
    TPlaylistTab tab = TPlaylistTab::PL1;
    TPlaylistModel* model = nullptr;  // ResetPlayPosition acts on it as the transport does

    void ClearPlaylistBoxes() override { calls.push_back("clear boxes"); }
    void FillPlaylistBox(int32_t from, int32_t first, int32_t last) override {
        char text[64];
        std::snprintf(text, sizeof text, "fill %d %d %d", from, first, last);
        calls.push_back(text);
    }
    void DeletePlaylistBoxLine(int32_t line) override { calls.push_back("delete line " + std::to_string(line)); }
    void MarkPlayingItem(std::string_view word) override { calls.push_back("mark " + std::string(word)); }
    void UnmarkPlayingLine() override { calls.push_back("unmark"); }
    void RefreshSizeText() override { calls.push_back("size text"); }
    void ResetListScrollPositions() override { calls.push_back("scroll to top"); }
    void ShrinkListScrollRange() override { calls.push_back("shrink scroll"); }
    void EmptyPlaylistScrollBar() override { calls.push_back("empty scroll"); }
    void PlayCurrentItem(bool startPaused) override { calls.push_back(startPaused ? "play paused" : "play"); }
    void StopPlayback(int32_t withUndo) override { calls.push_back("stop " + std::to_string(withUndo)); }
    // Clears the position through the model as well as logging, so a test can see the effect on
    // the list.
    void ResetPlayPosition() override {
        calls.push_back("reset position");
        if (model) {
            model->List().Position = 0;
            model->List().Duration = 0;
        }
    }
    void UpdateTimeDisplay() override { calls.push_back("time display"); }
    void UncheckMenuItem(TPlaylistMenuItem item) override {
        // Indexed by the enum's value, so the names must keep the enum's order.
        static const char* names[] = {"repeat one", "repeat all", "quick play"};
        calls.push_back(std::string("uncheck ") + names[static_cast<int>(item)]);
    }
    void HideMarkLabels() override { calls.push_back("hide marks"); }
    bool LoadOptionPlaysSong() const override { return playsSong; }
    TPlaylistTab VisibleTab() const override { return tab; }
};

}  // namespace playlisttest
