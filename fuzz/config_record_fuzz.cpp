// Decodes a fuzzed configuration record; what it accepts must be within the controls' ranges
// and come back unchanged from a write and a second read.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win/CodePage.h"
#include "windows/ConfigRecord.h"

namespace {

// Aborts in every build, whereas assert disappears under NDEBUG.
void Expect(bool condition) {
    if (!condition) std::abort();
}

// With three items, -1, 0, 1 and 2 pass and 3 fails.
void ExpectIndex(int32_t index, int32_t items) { Expect(index >= -1 && index < items); }

// Each true adds 1 to the sum, so a group with no button checked passes too.
void ExpectAtMostOne(std::initializer_list<bool> buttons) {
    int checked = 0;
    for (bool b : buttons) checked += b;
    Expect(checked <= 1);
}

void ExpectSound(const TConfigRecord& r) {
    ExpectIndex(r.GLanguage, kLanguageItems);
    ExpectIndex(r.O_Run_Playlist, kRunPlaylistItems);
    ExpectIndex(r.O_Run_Size, kRunSizeItems);
    ExpectIndex(r.S_Copy_Title, kCopyTitleItems);
    Expect(r.O_Run_NM_Vol >= 0 && r.O_Run_NM_Vol <= 100);
    Expect(r.Volume >= 0 && r.Volume <= 1000);
    Expect(StartVolume(r) >= 0 && StartVolume(r) <= 1000);
    ExpectAtMostOne({r.En_Fmod, r.En_Bass, r.En_Apollo, r.En_Foobar});
    ExpectAtMostOne({r.Name_PlayList_T, r.Name_PlayList_A_T});
    for (const TPanelRecord* p : {&r.Left, &r.Right, &r.Albom, &r.Song}) {
        ExpectAtMostOne({p->Options.OnDb_E, p->Options.OnDb_E_P, p->Options.OnDb_A_P, p->Options.OnDb_A});
        // Only the four lowest style bits may be set.
        Expect(p->Font.Name.size() <= 50 && p->Font.Style <= 0x0F);
    }
    Expect(r.LibraryTag == "LB1" || r.LibraryTag == "LB2" || r.LibraryTag == "LBCD");
    // A slash of either kind, or ".." alone, would lead out of the folder the name is joined to.
    Expect(!r.EqFileName.empty() && r.EqFileName.find_first_of("/\\") == std::string::npos && r.EqFileName != "..");
    // Lower-cased first, so that "Conf.SCF" is caught as well.
    const std::string eqName = Utf8LowerCase(r.EqFileName);  // never written over a record
    Expect(eqName != "conf.scf" && eqName != "defaultconf.scf");
    // The value is discarded: the check is that the conversion returns without throwing or
    // crashing.
    for (const auto& text : r.Intervals) (void)LooseStrToFloat(text);  // every edit converts
    for (const auto& text : r.Shares) (void)LooseStrToFloat(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = DecodeConfigRecord(bytes);
    // Refusing the input is a valid outcome; only accepted records are checked.
    if (!record) return 0;
    ExpectSound(*record);
    const std::string written = EncodeConfigRecord(*record);
    Expect(written.size() == kConfigRecordSize);
    const auto again = DecodeConfigRecord(written);
    // The result is tested before it is dereferenced, so a refused second read aborts cleanly
    // here.
    Expect(again && *again == *record);
    // Equal records could still be written as different bytes, for instance from unset padding;
    // this comparison catches that.
    Expect(EncodeConfigRecord(*again) == written);
    return 0;
}
