/*
 * Decodes a window's skin files into its buttons' slots and backgrounds under one pixel budget for
 * the four windows. A loader makes a TSkinReader, which works out what the other windows leave of
 * the budget, loads file after file through it and ends with Failed(), which books the pixels used
 * in skinPixels and gives up the names that failed. Without that last call the next window would
 * reckon with old numbers. LoadSkinPicture stands apart: it neither uses nor changes the budget.
 */
#include "windows/SkinLoader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <numeric>

#include "platform/vcl/Jpeg.h"
#include "windows/Eq.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

namespace {

// A button's files for slots 1..6; an empty name leaves a slot empty.
using TSlotFiles = std::array<std::string, 6>;
// Button is dereferenced without a test, so a window's buttons must exist before its loader runs;
// the names are relative to the skin folder.
struct TButtonFiles {
    TMegaImage* Button;
    TSlotFiles Files;
};

// A button whose normal, hover and pressed pictures are the files stem1, stem2 (and stem3).
TSlotFiles Three(const std::string& stem) { return {stem + "1.jpg", stem + "2.jpg", stem + "3.jpg"}; }
// Slots without a name become empty strings through aggregate initialisation: 3 to 6 here, 4 to 6
// in Three.
TSlotFiles Two(const std::string& stem) { return {stem + "1.jpg", stem + "2.jpg"}; }

// The pixels of the skin that each window's last load decoded: together they stay within the
// budget of one skin.
enum TSkinWindow { MainSkin, MiniSkin, ListSkin, EqSkin };
std::array<uint64_t, 4> skinPixels{};

// Lives for one load of one window: left_ counts down from what the budget allows at the start,
// while used_ counts up for the booking at the end.
class TSkinReader {
public:
    TSkinReader(const std::filesystem::path& folder, TSkinWindow window) : folder_(folder), window_(window) {
        // The window's own last load is taken out of the sum, since its pictures are about to be
        // replaced: with 10 million pixels booked for main and 2 million for mini, reloading main
        // starts from the budget less 2 million.
        const uint64_t others = std::accumulate(skinPixels.begin(), skinPixels.end(), uint64_t(0)) - skinPixels[window];
        // The clamp keeps the unsigned subtraction from wrapping: others at or above the budget
        // give 0.
        left_ = kSkinPixelBudget - std::min(kSkinPixelBudget, others);
    }

    // Loads a file into a picture; a failure keeps the picture and is noted.
    void Load(TPicture& picture, const std::string& file) {
        try {
            picture.LoadFromFile((folder_ / file).string(), left_);
            // Widened before the multiplication, so that the product cannot overflow an int.
            const uint64_t pixels = uint64_t(picture.Width()) * uint64_t(picture.Height());
            left_ -= std::min(left_, pixels);  // a picture whose header told no size
            used_ += pixels;
            return;
        } catch (const EPictureTooLarge&) {
            // A refused file goes on to failed_ as well. left_ stays as it was, so a smaller
            // picture later may still fit.
            refused_.emplace_back(file);
        } catch (const std::exception&) {
        }
        failed_.emplace_back(file);
    }

    void LoadSlots(const TButtonFiles& entry) {
        // Slot numbers start at 1, the array at 0. A file named for two slots is decoded and
        // charged twice.
        for (int k = 1; k <= 6; ++k)
            if (const std::string& file = entry.Files[size_t(k - 1)]; !file.empty()) Load(*entry.Button->Pictures(k), file);
    }

    void LoadButtons(std::initializer_list<TButtonFiles> buttons) {
        for (const TButtonFiles& entry : buttons) {
            LoadSlots(entry);
            // Slot 1 is chosen even when its file failed; it then holds the picture kept from
            // before.
            ShowSlot(*entry.Button, 1);
        }
    }

    // The files that failed; those past the budget or the scan limit are named on standard error.
    std::vector<std::string> Failed() {
        // To be called once, after the last Load: the booking replaces the window's former count,
        // and the list of names is moved out.
        skinPixels[window_] = used_;
        if (!refused_.empty()) {
            std::string names;
            for (const std::string& file : refused_) names += (names.empty() ? "" : ", ") + file;
            std::fprintf(stderr,
                         "Skin pictures past the budget of %llu pixels, or of more than %d scans, were not loaded: "
                         "%s\n",
                         static_cast<unsigned long long>(kSkinPixelBudget), kMaxJpegScans, names.c_str());
        }
        return std::move(failed_);
    }

private:
    std::filesystem::path folder_;
    TSkinWindow window_;
    uint64_t left_ = 0;
    uint64_t used_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::string> refused_;
};

}  // namespace

bool LoadSkinPicture(TPicture& picture, const std::filesystem::path& file) {
    try {
        picture.LoadFromFile(file.string());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> LoadMainSkin(TForm1& f, const std::filesystem::path& skinFolder) {
    TSkinReader reader(skinFolder, MainSkin);
    // The play button uses all six slots: 1 to 3 are the play pictures and 4 to 6 the pause
    // pictures, each in the order normal, hover, pressed.
    reader.LoadButtons({
        {f.ImgPlayPause, {"play/play1.jpg", "play/play2.jpg", "play/play3.jpg", "play/Pause1.jpg", "play/Pause2.jpg",
                          "play/Pause3.jpg"}},
        {f.ImgStop, Three("Stop/Stop")},
        {f.ImgPrev, Three("Prev/Prev")},
        {f.ImgNext, Three("Next/Next")},
        {f.ImgAnStr, Two("strelki/vlevo")},
        {f.ImgAn, Three("Analizer/Analizer")},
        {f.ImgVis, Three("visualization/visualization")},
        {f.ImgVisStr, Two("strelki/vpravo")},
        {f.ImgCmdPref, Three("CmdPref/CmdPref")},
        {f.ImgRepStr, Two("strelki/vlevo")},
        {f.ImgRepeat, Three("Repeat/Repeat")},
        {f.ImgUndo, Three("Undo/Undo")},
        {f.ImgShuffle, Three("Shuffle/Shuffle")},
        {f.ImgShuffStr, Two("strelki/vpravo")},
        {f.ImgHelp, Three("Help/Help")},
        {f.ImgEqualizer, Three("Equalizer/Equalizer")},
        {f.ImgLibrary, Three("Library/Library")},
        {f.ImgPref, Three("Pref/Pref")},
        {f.ImgClose, Two("verhnieknopki/x")},
        {f.ImgVniz, Two("verhnieknopki/vniz")},
        {f.ImgMini, Two("verhnieknopki/mini")},
        {f.ImgTray, Two("verhnieknopki/Tray")},
        {f.ImgMark, {"Mark/Mark1.jpg", "Mark/Mark2.jpg", "Mark/Mark2.jpg"}},
    });
    // The library selector's slots are the three libraries; it shows the first once the sleep
    // and full-screen buttons are done.
    reader.LoadSlots({f.ImgCDmp3Libr, {"LB1LBCDLB2/lb1.jpg", "LB1LBCDLB2/lbcd.jpg", "LB1LBCDLB2/lb2.jpg"}});
    reader.LoadButtons({
        {f.ImgSleep, {"sleep/s1.jpg", "sleep/s2.jpg", "sleep/s2.jpg"}},
        {f.ImgFullScreen, {"FullScreen/F1.jpg", "FullScreen/F2.jpg"}},
    });
    ShowSlot(*f.ImgCDmp3Libr, 1);
    return reader.Failed();
}

std::vector<std::string> LoadMiniSkin(TMinFrm& f, const std::filesystem::path& skinFolder) {
    TSkinReader reader(skinFolder, MiniSkin);
    reader.LoadButtons({
        {f.ImgPlayPause, {"mini/play1.jpg", "mini/play2.jpg", "mini/play2.jpg", "mini/Pause1.jpg", "mini/Pause2.jpg",
                          "mini/Pause2.jpg"}},
        {f.ImgStop, {"mini/Stop1.jpg", "mini/Stop2.jpg", "mini/Stop2.jpg"}},
        {f.ImgPrew, {"mini/Prew1.jpg", "mini/Prew2.jpg", "mini/Prew2.jpg"}},
        {f.ImgNext, {"mini/Next1.jpg", "mini/Next2.jpg", "mini/Next2.jpg"}},
        {f.ImgClose, Two("verhnieknopki/x")},
        {f.ImgMinimize, Two("verhnieknopki/vniz")},
        {f.ImgNormal, Two("verhnieknopki/mini")},
        {f.ImgTray, Two("verhnieknopki/Tray")},
        {f.ImgPls, Two("mini/Pls")},
    });
    return reader.Failed();
}

std::vector<std::string> LoadListSkin(TVantir& f, const std::filesystem::path& skinFolder) {
    TSkinReader reader(skinFolder, ListSkin);
    reader.Load(f.ImgFon->Picture(), "MiniPlayList/pls_small.jpg");
    return reader.Failed();
}

std::vector<std::string> LoadEqSkin(TEqualizer& f, const std::filesystem::path& skinFolder) {
    TSkinReader reader(skinFolder, EqSkin);
    // Loaded before the buttons, so the background has the first claim on what is left of the
    // budget.
    reader.Load(f.ImgFonEq->Picture(), "eq/eqforma.jpg");
    reader.LoadButtons({
        {f.ImgEnabled, {"eq/Enabled.jpg", "eq/Enabled2.jpg"}},
        {f.ImgPreset, {"eq/Presets.jpg", "eq/Presets2.jpg"}},
    });
    // For this button the file without a number is the hover picture.
    reader.Load(*f.ImgClose->Pictures(2), "Shuffle/close.jpg");
    reader.Load(*f.ImgClose->Pictures(1), "Shuffle/close2.jpg");
    ShowSlot(*f.ImgClose, 1);
    return reader.Failed();
}
