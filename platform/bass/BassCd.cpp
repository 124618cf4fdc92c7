/*
 * Serves CD audio streams and disc queries. Each call looks its drive up in the current drive map
 * and holds nothing open between calls, so the disc queries read the table of contents afresh
 * every time.
 */
#include "platform/bass/BassCd.h"

#include "platform/audio/CdDecoder.h"
#include "platform/bass/BassStreams.h"
#include "platform/cdrom/CdDrives.h"

#include <string>

namespace {

constexpr DWORD kError = 0xFFFFFFFF;

// Drive 0 is the last CD letter of the map, drive 1 the one before it.
std::shared_ptr<CdDrive> DriveOf(DWORD drive) {
    auto drives = MappedCdDrives();
    if (drive >= drives.size()) return nullptr;
    // The map is in letter order, so with three drives, drive 0 is index 2 and drive 2 is index 0.
    return drives[drives.size() - 1 - drive]->drive;
}

bool ReadToc(DWORD drive, TCdToc& toc) {
    auto cd = DriveOf(drive);
    return cd && cd->ReadToc(toc) == TCdStatus::Ok && !toc.tracks.empty();
}

}  // namespace

HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags) {
    if (track >= kMaxTracks) return 0;
    return BassAddChannel(audio::OpenCdTrack(DriveOf(drive), int(track) + 1), flags);
}

const char* BASS_CD_GetID(DWORD drive, DWORD id) {
    // One string per thread: the returned pointer holds until the same thread next gets an ID.
    thread_local std::string text;
    TCdToc toc;
    if (id != BASS_CDID_CDDB || !ReadToc(drive, toc)) return nullptr;
    text = CddbQueryText(toc);
    return text.c_str();
}

DWORD BASS_CD_GetTracks(DWORD drive) {
    TCdToc toc;
    return ReadToc(drive, toc) ? DWORD(toc.tracks.size()) : kError;
}

DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track) {
    TCdToc toc;
    // The range check comes first so that adding 1 to (DWORD)-1 cannot wrap round to track 0.
    if (track >= kMaxTracks || !ReadToc(drive, toc) || !toc.Track(int(track) + 1)) return kError;
    return DWORD(toc.TrackLength(int(track) + 1)) * kRawFrameBytes;
}
