/*
 * Writes a small library to disk in the player's own format and drives the panels with mouse input
 * on its lines. A test describes artists and songs as plain values, UseLibrary turns them into
 * files under the current LibraryTag and loads the artist list, and the click helpers then turn a
 * line number into a point inside the list box. The files go first and the load second, since the
 * panels are filled from what is on disk.
 */
#pragma once
// The player's windows over libraries written as files: the artist index, one song file per
// artist and the all-songs file.
#include <array>
#include <string>
#include <vector>

#include "library/LibraryFiles.h"
#include "platform/vcl/Input.h"
#include "tests/windows/PlayerWindowsFixture.h"
#include "windows/Configuration.h"
#include "windows/LibraryPanels.h"
#include "windows/Sorvek_Preferences.h"

namespace libraryfixture {

// The defaults let a test name just the fields it is about. The path leads to no file the fixture
// creates.
struct Song {
    std::string title, album = "Album", year = "2001", track = "1", path = "/music/none.mp3";
};
struct Artist {
    std::string name;
    std::vector<Song> songs;
};
using Lines = std::vector<std::string>;

// A song file's line, ending CR LF.
inline std::string SongLine(const std::string& artist, const Song& s) {
    std::array<std::string, kSongFieldCount> f{};
    f[scArtist] = artist;
    f[scTitle] = s.title;
    f[scAlbum] = s.album;
    f[scYear] = s.year;
    f[scTrackNumber] = s.track;
    f[scBitRate] = "192";
    // Milliseconds: 205000 is 205 seconds, shown as 03:25.
    f[scDuration] = "205000";
    f[scPath] = s.path;
    return JoinSongFields(f) + "\r\n";
}

class LibraryWindowsTest : public PlayerWindowsTest {
protected:
    TSorvekPreferences& options() { return *SorvekPreferences; }

    void WriteLibrary(const std::string& tag, const std::vector<Artist>& artists) {
        const std::filesystem::path folder = LibraryFolder(start.path(), tag);
        std::string index, all;
        // File numbers start at 1, so artist 0 goes to the file of number 1 and its index line
        // names the same number. Two artists of one name still get a file each.
        for (size_t k = 0; k < artists.size(); ++k) {
            index += ArtistIndexLine(artists[k].name, k + 1) + "\r\n";
            std::string lines;
            for (const Song& s : artists[k].songs) lines += SongLine(artists[k].name, s);
            testsupport::WriteFileBytes(folder / ArtistFileName(k + 1), lines);
            all += lines;
        }
        testsupport::WriteFileBytes(folder / kArtistIndexFile, index);
        testsupport::WriteFileBytes(folder / kAllSongsFile, all);
    }
    void UseLibrary(const std::vector<Artist>& artists) {
        WriteLibrary(LibraryTag, artists);
        LoadArtistList();
    }
    // One song each, titled after its artist.
    static std::vector<Artist> Named(const Lines& names) {
        // The inner braces make one Song from its title alone; album, year, track and path keep
        // their defaults.
        std::vector<Artist> artists;
        for (const std::string& name : names) artists.push_back({name, {{name + " song"}}});
        return artists;
    }
    void Numbering(bool on) {
        for (TCheckBox* box : {options().Left_Indexin, options().Right_Indexin, options().Albom_Indexin,
                               options().Song_Indexin})
            box->SetChecked(on);
    }

    static Lines LinesOf(TCListBox* box) { return box->Items().ToVector(); }
    static TPoint LinePoint(TCListBox* box, int line) { return {5, (line - box->TopIndex()) * box->ItemHeight() + 4}; }
    static void Press(TCListBox* box, int line) { SendClick(box, LinePoint(box, line)); }
    static void DoubleClick(TCListBox* box, int line) { SendDoubleClick(box, LinePoint(box, line)); }
};

}  // namespace libraryfixture
