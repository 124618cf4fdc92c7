#pragma once
// Playlist files (".spl"), lines ending CR LF:
//   1  the magic line
//   2  "EmptyPlayList" (the file ends here) or "NoEmptyPlayList"
//   3  current track, 4 play state, 5 position in whole seconds
//   6  and on: one song line per track
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "windows/InOutError.h"
#include "windows/Playlist.h"

inline constexpr std::string_view kPlaylistMagic = "SorvekPlayListFile&$$$!@@#!(&*&#^@%%@";
inline constexpr std::string_view kEmptyPlaylistLine = "EmptyPlayList";
inline constexpr std::string_view kNonEmptyPlaylistLine = "NoEmptyPlayList";
inline constexpr std::string_view kPlaylistExtension = ".spl";
inline constexpr std::string_view kLoadPlaylistCaption = "Load Playlist";
inline constexpr std::string_view kSavePlaylistCaption = "Save Playlist";
inline constexpr std::string_view kPlaylistDialogFilter = "Sorvek playlists (*.spl)";

// The slot files: start folder/PlayLists/PlayListMainPL1.spl, ...CD.spl, ...PL2.spl.
std::string_view SlotFileName(TPlaylistTab tab);
std::filesystem::path SlotFilePath(const std::filesystem::path& startFolder, TPlaylistTab tab);

// The name with ".spl" appended unless it already ends with exactly that.
std::string WithPlaylistExtension(std::string fileName);

// Writes slot.List by atomic replace; on failure the old file is whole and EInOutError is thrown.
void SavePlaylistFile(const TPlayMasiv& slot, const std::filesystem::path& file);

// A playlist holds at most this many tracks; reading stops there.
inline constexpr int32_t kMaxPlaylistTracks = 1'000'000;

// Reads a playlist file into list. False, with list untouched, when the file is missing,
// unreadable, foreign or marked empty; otherwise accepted() runs before list changes. A leading
// byte-order mark is dropped. A bad header number ends the reading there, with the tracks read
// so far (none); a current track, play state or position out of range reads as 0. A line that
// holds no song field is no track. Totals are left to the caller.
// damaged, when given, tells whether a file that exists did not read whole: unreadable,
// foreign, a header line missing or bad, a line that is no song line, or tracks past the most.
bool ReadPlaylistFile(const std::filesystem::path& file, TPlist& list, const std::function<void()>& accepted,
                      bool* damaged = nullptr, int32_t maxTracks = kMaxPlaylistTracks);
