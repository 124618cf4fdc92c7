// Reads fuzzed bytes as an artist index and as an artist's song file through the panels' readers,
// then lists and sorts the songs as selecting the artist does. What was read must keep the
// tables' shape: row 0 empty, a spare row after the count, bare song file names.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/LibraryFiles.h"
#include "windows/PanelTables.h"

namespace {

const std::filesystem::path& InputFile() {
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("sorvek-panel-fuzz-" + std::to_string(::getpid()));
    return file;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::FILE* out = std::fopen(InputFile().c_str(), "wb");
        if (!out) return 0;
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    ResetPanelTables();
    Check(ReadArtistIndex(InputFile(), ArtistRows, ArtistCount));
    Check(ArtistRows.size() >= size_t(ArtistCount) + 2);
    for (int32_t k = 1; k <= ArtistCount; ++k) {
        const std::string_view name = ArtistRows[size_t(k)][1];
        Check(name.empty() || IsBareFileName(name));
    }
    // The last line of a spelling names its file.
    if (ArtistCount) Check(FindArtistFile(ArtistRows[size_t(ArtistCount)][0]) == ArtistRows[size_t(ArtistCount)][1]);

    int32_t capacity = 3;
    LoadSongFile(SongRows, SongCount, capacity, InputFile());
    Check(int32_t(SongRows.size()) == capacity && SongCount + 2 <= capacity);
    Check(SongRows[0] == TSongRow{});
    int32_t tracked = SongCount;
    SortTrackRows(SongRows, SongCount, scTitle, tracked);
    Check(tracked >= 1 || SongCount == 0);
    for (int32_t k = 1; k < SongCount; ++k) Check(SongRows[size_t(k)][scTitle] <= SongRows[size_t(k + 1)][scTitle]);
    CollectAlbumRows(SongCount, true, true);
    Check(AlbumCount <= SongCount && AlbumRows.size() >= size_t(AlbumCount) + 2);
    SelectAlbum(std::string(SongRows[1][scAlbum]));
    Check(AlbumSongCount <= SongCount);
    SortTracksByNumber(AlbumSongRows, AlbumSongCount);
    std::filesystem::remove(InputFile());
    return 0;
}
