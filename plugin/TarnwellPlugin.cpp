/*
 * Implements the plug-in object the host talks to: a table of plain C functions forwards each host
 * call to a TTarnwellPlugin method. A file query reads the disc's volume serial, makes sure the
 * cached TOC belongs to that disc, cuts out the track's span and renews the title lookup when it
 * is keyed to another disc. The TOC and its serial change together, in CommitToc, and only after
 * the new table has passed its check, so a failed read leaves the previous disc's pair intact.
 */
#include "plugin/TarnwellPlugin.h"

#include <algorithm>
#include <cstring>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Drives.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LastError.h"
#include "platform/win/Shell.h"
#include "platform/win/WindowBus.h"
#include "plugin/CDASPI.h"
#include "plugin/ConfigPresenter.h"
#include "plugin/InfoPresenter.h"
#include "plugin/TarnwellDecoder.h"
#include "plugin/TocRecord.h"
#include "plugin/TrackNames.h"

namespace {

// The local static is built on first use, so SetTarnwellDialogs works even when called during
// another unit's static initialization.
TTarnwellDialogs& Dialogs() {
    static TTarnwellDialogs dialogs;
    return dialogs;
}

// The downcast holds because kEntries is handed to the base class by the TTarnwellPlugin
// constructor, so self is one of these objects.
TTarnwellPlugin& Self(TInputPlugin* self) { return *static_cast<TTarnwellPlugin*>(self); }

extern "C" {

const char* EntryGetDescription(TInputPlugin* self) { return Self(self).GetDescription(); }
TInputDecoder* EntryOpenFile(TInputPlugin* self, const char* name) { return Self(self).OpenFile(name); }
// A null info has to be answered here, because the method takes a reference.
int32_t EntryGetFileInfo(TInputPlugin* self, const char* name, int32_t, TInputFileInfo* info) {
    return info ? Self(self).GetFileInfo(name, *info) : kPluginFalse;
}
void EntryInfoBox(TInputPlugin* self, const char* name) { Self(self).InfoBox(name); }
int32_t EntryIsOurFile(TInputPlugin* self, const char* name) { return Self(self).IsOurFile(name); }
const char* EntryGetFileFilter(TInputPlugin* self) { return Self(self).GetFileFilter(); }
void EntryConfigure(TInputPlugin* self) { Self(self).Configure(); }
void EntryAbout(TInputPlugin* self) { Self(self).About(); }

}  // extern "C"

// Filled by position: the order must match the fields of TInputPluginEntries, or the host would
// reach the wrong function.
constexpr TInputPluginEntries kEntries = {
    EntryGetDescription, EntryOpenFile,  EntryGetFileInfo, EntryInfoBox,
    EntryIsOurFile,      EntryGetFileFilter, EntryConfigure, EntryAbout,
    TInputPlugin::Release<TTarnwellPlugin>,
};

// Needs a size of at least 1, as size - 1 would wrap at 0. "abcé" is 5 bytes; in a field of 5 the
// length starts at 4, where a continuation byte stands, so it drops to 3 and "abc" is stored.
void CopyText(char* field, size_t size, const std::string& text) {
    // Cut at a character boundary, so the field stays valid UTF-8.
    size_t length = std::min(text.size(), size - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// A second has 75 frames. 1000 frames are 13 whole seconds and 25 frames: 13000 + 25 * 1000 / 75 =
// 13333 ms.
int32_t LengthInMs(int32_t frames) { return frames / 75 * 1000 + frames % 75 * 1000 / 75; }

}  // namespace

std::filesystem::path HostIniFile() { return ChangeFileExt(ProgramFile().string(), ".ini"); }

TTarnwellPlugin::TTarnwellPlugin(uint32_t unused, HWND host, const std::filesystem::path& iniFile)
    : TInputPlugin(&kEntries), unused_(unused), host_(host), lookup_(kTarnwellClientText), configuration_(lookup_) {
    // configuration_ was handed lookup_ when it was constructed, so lookup_ must stay declared
    // before it in the class.
    configuration_.Load(iniFile);
}

TTarnwellPlugin::~TTarnwellPlugin() { configuration_.Save(); }

void SetTarnwellDialogs(TTarnwellDialogs dialogs) { Dialogs() = std::move(dialogs); }

TInputDecoder* TTarnwellPlugin::OpenFile(const char* name) {
    return name ? TTarnwellDecoder::Create(*this, name) : nullptr;
}

int32_t TTarnwellPlugin::IsOurFile(const char* name) const {
    if (!name) return kPluginFalse;
    const std::string lower = LowerCase(name);
    // The scheme counts anywhere in the name, not just at its start. Only the text is judged; the
    // drive is not touched.
    const bool ours = ExtractFileExt(lower) == ".cda" || lower.find("cd://") != std::string::npos;
    return ours ? kPluginTrue : kPluginFalse;
}

// The box shows the track's disc as it is now, and may store titles only while the lookup holds
// that disc.
void TTarnwellPlugin::InfoBox(const char* name) {
    if (!name || !Dialogs().InfoBox) return;
    const bool tocRead = ReadTOC(name);
    // The test for 0 matters: the lookup's key can be 0 as well, and two discs without a serial
    // would otherwise pass for the same one.
    const bool discHeld = tocRead && tocSerial_ != 0 && lookup_.DiscKey == tocSerial_;
    // The presenter lives on this stack frame, so a dialog must be done with it before its
    // function returns.
    TInfoBoxPresenter presenter(name, tocRead ? &toc_ : nullptr, discHeld, lookup_);
    Dialogs().InfoBox(presenter);
}

void TTarnwellPlugin::Configure() {
    if (!Dialogs().Configure) return;
    TConfigPresenter presenter(configuration_);
    Dialogs().Configure(presenter);
}

void TTarnwellPlugin::About() {
    if (Dialogs().About) Dialogs().About(kTarnwellHostName, kTarnwellVersion);
}

// PostMessage queues the command and returns, so the reading thread does not wait for the host's
// window.
void TTarnwellPlugin::NotifyReadError() const { PostMessage(host_, WM_APOLLO_COMMAND, kApolloPauseResume, 0); }

bool TTarnwellPlugin::VolumeSerialOf(const std::string& name, uint32_t& serial) {
    serial = 0;
    DWORD number = 0;
    if (!GetVolumeInformation(CDDriveRoot(name).c_str(), nullptr, 0, &number, nullptr, nullptr, nullptr, 0))
        return false;
    serial = number;
    return true;
}

// Since 0 stands for no serial, a disc whose serial really is 0 never counts as held and its TOC
// is read again each time.
bool TTarnwellPlugin::HoldsTocOf(bool serialKnown, uint32_t serial) const {
    return serialKnown && tocSerial_ != 0 && serial == tocSerial_;
}

void TTarnwellPlugin::CommitToc(const CDROM_TOC& toc, bool serialKnown, uint32_t serial) {
    toc_ = toc;
    // Storing 0 for an unknown serial makes the next ReadTOC go to the drive instead of reusing
    // this table.
    tocSerial_ = serialKnown ? serial : 0;
}

bool TTarnwellPlugin::ReadTocFromDevice(HANDLE device, bool serialKnown, uint32_t serial) {
    // Read into a local first, so that toc_ keeps its old content if the request or the check
    // fails.
    CDROM_TOC toc{};
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_CDROM_READ_TOC, nullptr, 0, &toc, sizeof toc, &returned, nullptr)) return false;
    if (!TocHoldsTogether(toc)) {
        // The request itself succeeded, so the last error would not explain this failure; one is
        // set for the caller to report.
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    CommitToc(toc, serialKnown, serial);
    return true;
}

uint8_t TTarnwellPlugin::ReadTocFromAspi(const TAspiDevice& device, bool serialKnown, uint32_t serial,
                                         SRB_ExecSCSICmd& srb) {
    TAlignedBuffer answer(configuration_.AlignmentMaskOf(device.HostAdapter()), sizeof(CDROM_TOC));
    // Bytes that a short answer leaves untouched are then zero rather than stray, and a zero
    // length field fails TocHoldsTogether.
    std::fill_n(answer.data(), answer.size(), 0);
    srb = ScsiCommand(device.HostAdapter(), device.Target(), ReadTocCdb(), answer.data(), kTocLength);
    uint8_t status = ExecuteSRB(srb);
    if (status != SS_COMP) return status;
    CDROM_TOC toc;
    std::memcpy(&toc, answer.data(), sizeof toc);
    // The request completed but the table is unusable. Answering SS_ERR lets callers take SS_COMP
    // to mean that toc_ was renewed.
    if (!TocHoldsTogether(toc)) return SS_ERR;
    CommitToc(toc, serialKnown, serial);
    return SS_COMP;
}

bool TTarnwellPlugin::ReadTOC(const std::string& name) {
    uint32_t serial = 0;
    const bool serialKnown = VolumeSerialOf(name, serial);
    // While the serial matches, the drive is not opened and no TOC request is sent.
    if (HoldsTocOf(serialKnown, serial)) return true;
    const TDrive* drive = configuration_.FindDrive(name);
    if (!drive) return false;
    if (drive->Interface == kInterfaceWin32) {
        HANDLE device = CreateFile(("\\\\.\\" + ExtractCDDrive(name)).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE) return false;
        const bool read = ReadTocFromDevice(device, serialKnown, serial);
        CloseHandle(device);
        return read;
    }
    const TAspiDevice* device = configuration_.AspiDeviceOf(*drive);
    // Covers both an interface that is neither of the two and an ASPI drive for which no device is
    // found.
    if (drive->Interface != kInterfaceAspi || !device) return false;
    SRB_ExecSCSICmd srb;
    return ReadTocFromAspi(*device, serialKnown, serial, srb) == SS_COMP;
}

int32_t TTarnwellPlugin::GetFileInfo(const char* name, TInputFileInfo& info) {
    if (!name) return kPluginFalse;
    const uint32_t track = ExtractTrackNumber(name);
    // ReadTOC comes last, so a name without a usable track number is turned down before the drive
    // is touched.
    if (track == 0 || track > 99 || !ReadTOC(name)) return kPluginFalse;
    const auto span = TrackSpanOf(toc_, track);
    if (!span) return kPluginFalse;
    info.Size = static_cast<int32_t>(static_cast<uint32_t>(span->Frames) * kRawFrameBytes);
    info.Reserved260 = -1;
    info.Reserved264 = 0;
    info.Length = LengthInMs(span->Frames);
    // 44100 samples x 2 channels x 16 bits = 1411200 bits a second.
    info.BitRate = 1411200;
    info.SampleRate = 44100;
    info.Channels = 2;
    info.BitsPerSample = 16;
    CopyText(info.Format, sizeof info.Format, span->IsData() ? "CD-Data" : "CD-DA");
    // Must come before TrackTitle, which reads the titles from lookup_.
    if (lookup_.Enabled() && lookup_.DiscKey != tocSerial_) RenewLookup();
    CopyText(info.Title, sizeof info.Title, TrackTitle(name, track));
    return kPluginTrue;
}

void TTarnwellPlugin::RenewLookup() {
    // Cleared first, so that no titles of the previous disc survive if the new lookup finds
    // nothing.
    lookup_.Clear();
    lookup_.DiscKey = tocSerial_;
    lookup_.TrackCount = std::min<uint8_t>(toc_.LastTrack, 99);
    int32_t total = 0;
    for (int i = 1; i <= lookup_.TrackCount; ++i) {
        const int32_t start = FrameOf(toc_.TrackData[i - 1]) - 150;
        lookup_.Start[i - 1] = start;
        // For the last track, TrackData[i] is the lead-out. With starts at frames 150 and 15150
        // and the lead-out at 30150, both tracks add 15000, and 30000 / 75 gives 400 seconds.
        total += FrameOf(toc_.TrackData[i]) - 150 - start;
    }
    lookup_.TotalSeconds = static_cast<uint16_t>(total / 75);
    // Uses the key, starts and total set above, so it has to stay last.
    lookup_.Lookup();
}

std::string TTarnwellPlugin::TrackTitle(const std::string& name, uint32_t track) const {
    const TDiscTitles titles = lookup_.Titles();
    if (titles.Valid) return ExpandTitleFormat(configuration_.Values.TitleFormat, titles, track, name);
    return "CD Track " + std::to_string(track);
}

std::string ExpandTitleFormat(const std::string& format, const TDiscTitles& titles, uint32_t track,
                              const std::string& name) {
    const std::string fileName = ExtractFileName(name);
    const std::string extension = ExtractFileExt(fileName);
    std::string title;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            title += format[i];
            continue;
        }
        // Steps onto the character after the percent sign, so the loop then goes on behind the
        // pair. A lone "%" at the end becomes code 0 and yields nothing: "100%" gives "100".
        const char code = ++i < format.size() ? format[i] : '\0';
        switch (code) {
        case '%': title += '%'; break;
        case '1': title += titles.Titles[0]; break;
        // The bound keeps the index inside Titles, where slot 0 is the artist and slot n belongs
        // to track n.
        case '2': title += track <= kMaxDiscTracks ? titles.Titles[track] : ""; break;
        case '3': title += titles.Album; break;
        case '7': title += fileName.substr(0, fileName.size() - extension.size()); break;
        case '8': title += ExtractFilePath(name); break;
        case '9': title += extension.empty() ? "" : extension.substr(1); break;
        default: break;
        }
    }
    return title;
}
