// Audio-CD tracks of the drive map.
#include "platform/audio/CdDecoder.h"
#include "platform/cdrom/CdDrives.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/fmod/FmodSound.h"

#include <cctype>
#include <map>

using fsound::NoteCall;

namespace {

constexpr int kFullVolume = 255;

// Outlives its sound, so the volume carries over from track to track. track may still hold a
// number after the track has ended; Loaded decides whether it counts.
struct CdPlayer {
    std::unique_ptr<fsound::Sound> sound;
    int track = 0;
    int volume = kFullVolume;

    bool Loaded() const { return sound && sound->Active(); }
};

// By drive letter: each drive keeps its volume.
std::map<char, CdPlayer>& Players() {
    static std::map<char, CdPlayer> players;
    return players;
}

// Drive 0: the last CD letter of the map; 0 when the drive names no CD drive.
char LetterOf(char drive) {
    if (drive == 0) {
        auto drives = MappedCdDrives();
        return drives.empty() ? 0 : drives.back()->description.letter;
    }
    // 'd' and 'D' name the same drive. The cast matters because toupper is undefined for negative
    // char values.
    char letter = char(std::toupper(static_cast<unsigned char>(drive)));
    return FindMappedCdDrive(letter) ? letter : 0;
}

// Makes the player on first use, at full volume. The pointer stays good when other drives are
// added, since a std::map doesn't move its elements.
CdPlayer* PlayerOf(char drive) {
    char letter = LetterOf(drive);
    return letter ? &Players()[letter] : nullptr;
}

// The player of a drive with a track loaded.
CdPlayer* LoadedPlayer(char drive) {
    // A track that has ended counts as not loaded, so the calls built on this then answer 0.
    CdPlayer* player = PlayerOf(drive);
    return player && player->Loaded() ? player : nullptr;
}

void ApplyVolume(CdPlayer& player) {
    // Volume 51 gives 51 / 255 = 0.2 on both sides. Without a sound the volume just waits in the
    // player for the next track.
    const float gain = float(player.volume) / kFullVolume;
    if (player.sound) player.sound->SetGains(gain, gain);
}

}  // namespace

signed char FSOUND_CD_SetPlayMode(char drive, signed char mode) {
    NoteCall(__func__, drive, mode);
    // Nothing is stored; the call only checks the drive and the mode.
    return PlayerOf(drive) && mode == FSOUND_CD_PLAYONCE;
}

signed char FSOUND_CD_Play(char drive, int track) {
    NoteCall(__func__, drive, track);
    CdPlayer* player = PlayerOf(drive);
    if (!player) return 0;
    // The old sound goes before the new track is opened, so its channel is freed first and a
    // failed open leaves the drive with nothing loaded.
    player->sound.reset();
    player->track = 0;
    // OpenCdDrive is given the resolved letter, as drive may be 0 or lower case.
    player->sound = fsound::Sound::Make(audio::OpenCdTrack(OpenCdDrive(LetterOf(drive)), track));
    if (!player->sound) return 0;
    // A new Sound begins at gain 1, so the drive's kept volume has to be applied before it starts.
    ApplyVolume(*player);
    player->track = track;
    return player->sound->Start(true);
}

signed char FSOUND_CD_Stop(char drive) {
    NoteCall(__func__, drive);
    CdPlayer* player = PlayerOf(drive);
    if (!player) return 0;
    player->sound.reset();
    player->track = 0;
    return 1;
}

signed char FSOUND_CD_SetPaused(char drive, signed char paused) {
    NoteCall(__func__, drive, paused);
    CdPlayer* player = LoadedPlayer(drive);
    return player && player->sound->Pause(paused != 0);
}

signed char FSOUND_CD_GetPaused(char drive) {
    NoteCall(__func__, drive);
    CdPlayer* player = LoadedPlayer(drive);
    return player && player->sound->Paused();
}

int FSOUND_CD_GetTrack(char drive) {
    NoteCall(__func__, drive);
    CdPlayer* player = LoadedPlayer(drive);
    return player ? player->track : 0;
}

unsigned FSOUND_CD_GetTrackTime(char drive) {
    NoteCall(__func__, drive);
    CdPlayer* player = LoadedPlayer(drive);
    return player ? player->sound->Milliseconds() : 0;
}

signed char FSOUND_CD_SetTrackTime(char drive, unsigned ms) {
    NoteCall(__func__, drive, ms);
    CdPlayer* player = LoadedPlayer(drive);
    return player && player->sound->Seek(ms);
}

signed char FSOUND_CD_SetVolume(char drive, int volume) {
    NoteCall(__func__, drive, volume);
    // PlayerOf rather than LoadedPlayer: the volume may be set before any track is loaded.
    CdPlayer* player = PlayerOf(drive);
    if (!player || volume < 0 || volume > kFullVolume) return 0;
    player->volume = volume;
    ApplyVolume(*player);
    return 1;
}
