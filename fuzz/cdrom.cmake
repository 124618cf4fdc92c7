sorvek_fuzz(cue_sheet ${CMAKE_CURRENT_LIST_DIR}/cue_sheet_fuzz.cpp LIBS platform_cdrom)
sorvek_fuzz(drive_map ${CMAKE_CURRENT_LIST_DIR}/drive_map_fuzz.cpp LIBS platform_cdrom)
sorvek_fuzz(aspi_request ${CMAKE_CURRENT_LIST_DIR}/aspi_request_fuzz.cpp LIBS platform_cdrom)
