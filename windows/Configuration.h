#pragma once
// The configuration record applied to the windows' controls at start-up, and rebuilt from them
// at every exit path. Setting a control runs its handler as a user's change does, so applying
// the record selects the engine, the language and the panel layout.
#include <string>

#include "windows/ConfigRecord.h"
#include "windows/EqFile.h"

// The equalizer gains and the equalizer file's name in SvSysFile.
extern TEqValues EqValues;
extern std::string EqFileName;
// The library the panels show ("LB1", "LBCD" or "LB2") and the identity of the last audio CD.
extern std::string LibraryTag;
extern std::string LastCdId;

// Reads start folder/SvSysFile/Name and applies it. A missing, short or invalid record is
// recovered from DefaultConf.scf once per run (the bad file kept as Name + ".bad"); without a
// usable default the built-in one applies.
void LoadConfig(const std::string& Name);

// Writes the record from the controls to start folder/SvSysFile/Name, then the equalizer file.
// Throws EInOutError when a file cannot be written; the equalizer file is then not written.
void SaveConfig(const std::string& Name);

// The record as the controls hold it now; fields without a control keep their loaded value.
TConfigRecord ConfigFromControls();
void ApplyConfigRecord(const TConfigRecord& record);

// The equalizer file EqFileName read into EqValues, the equalizer sliders and the engine's bands.
void LoadEqualizerGains();

// The five language files of GLanguage's item (0 Russian, 1 English; any other loads nothing).
void LoadLanguageOf(int itemIndex);

// The five shuffle items show their share after the caption the language gave them (a share
// shown before is replaced).
void ShowSharesInShuffleMenu();
