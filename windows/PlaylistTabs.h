#pragma once
// The playlist tabs: which slot a press on the tab image chooses, the exchange of the active
// playlist with a slot, and the CD slot's rows built from the disc in the drive.
#include <cstdint>
#include <string>

#include "windows/Playlist.h"

// The tab a press at x chooses on a tab image w pixels wide: thirds from the left.
TPlaylistTab TabOfPress(int w, int x);

// Stores the active playlist into saveTo and makes loadFrom the active one (deep copies), shows
// it and plays, pauses or stops as its state says.
void SwitchSlots(TPlaylistModel& model, TPlaylistView& view, TPlayMasiv& saveTo, const TPlayMasiv& loadFrom);
// Makes a slot the active playlist and shows it; a playing or paused slot plays its current
// track again, any other stops playback with an undo copy and leaves no current track.
void LoadSlot(TPlaylistModel& model, TPlaylistView& view, const TPlayMasiv& slot);

// What building the CD list asks of the engine front.
class TCdSource {
public:
    virtual ~TCdSource() = default;
    virtual std::string GetCDID() = 0;
    virtual int32_t GetCDTrackCount() = 0;
    virtual int32_t GetCDTrackLength(int32_t track) = 0;  // ms
    virtual void Stop() = 0;
};

// The song row of CD track n of lengthMs on the drive with this root.
TSongRow CdRow(const std::string& cdRoot, int32_t n, int32_t lengthMs);

// Builds the slot's rows from the disc unless it already holds this disc (lastCdId, compared on
// its first 200 bytes) or there is no disc. Whatever plays is stopped first. Answers whether the
// slot was rebuilt; lastCdId then names the disc. A track whose length cannot be read is listed
// with length and size 0.
bool BuildCdList(TPlayMasiv& slot, TCdSource& cd, const std::string& cdRoot, std::string& lastCdId);
