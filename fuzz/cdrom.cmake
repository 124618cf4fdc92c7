sorvek_fuzz(cue_sheet ${CMAKE_CURRENT_LIST_DIR}/cue_sheet_fuzz.cpp LIBS platform_cdrom)
