// Reads a fuzzed playlist file; the playlist must come out sound, and what it holds must survive
// a save and a second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/win/Conversions.h"
#include "windows/PlaylistFiles.h"

namespace {

void WriteBytes(const std::string& file, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Row 0 stays blank, the rows reach at least one past the last song, and Current runs from 0 to
// Count. With three songs that asks for rows 0 to 4, five in all.
void ExpectSound(const TPlist& list) {
    if (list.Count < 0 || list.Rows.size() < static_cast<size_t>(list.Count) + 2) std::abort();
    if (list.Current < 0 || list.Current > list.Count) std::abort();
    if (list.State < kStateStopped || list.State > kStatePaused || list.Position < 0) std::abort();
    if (!list.Rows[0].Empty()) std::abort();
    for (int32_t k = 1; k <= list.Count; ++k)
        if (!list.Rows[static_cast<size_t>(k)][scSpare].empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/sorvek-fuzz-playlist-" + std::to_string(::getpid()) + ".spl";
    WriteBytes(file, data, size);
    TPlist list;
    // The list starts out in use, so the checks also cover old contents, which a read must replace
    // or, when it fails, leave in a sound state.
    list.Rows.resize(4);
    list.Rows[1].Set(scTitle, "old");
    list.Count = 2;
    list.Current = 2;
    const bool loaded = ReadPlaylistFile(file, list, nullptr);
    ExpectSound(list);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A failed read, an empty list and text with a zero byte are left out of the round trip.
    if (loaded && list.Count > 0 && text.find('\0') == std::string_view::npos) {
        TPlayMasiv slot;
        static_cast<TPlist&>(slot.List) = list;
        SavePlaylistFile(slot, file);
        TPlist again;
        if (!ReadPlaylistFile(file, again, nullptr)) std::abort();
        if (again.Count != list.Count || again.Current != list.Current || again.State != list.State) std::abort();
        // A save keeps the position in whole seconds: 1499 comes back as 1000 and 1600 as 2000.
        // 2147483647 rounds to 2147484000, past the 32-bit limit, and is expected back as 0.
        int64_t position = Round(list.Position / 1000.0) * 1000;
        if (again.Position != (position <= INT32_MAX ? position : 0)) std::abort();
        for (int32_t k = 1; k <= list.Count; ++k)
            if (again.Rows[static_cast<size_t>(k)] != list.Rows[static_cast<size_t>(k)]) std::abort();
    }
    std::remove(file.c_str());
    return 0;
}
