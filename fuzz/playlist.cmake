sorvek_fuzz(song_lines ${CMAKE_CURRENT_LIST_DIR}/song_lines_fuzz.cpp LIBS library)
sorvek_fuzz(playlist_file ${CMAKE_CURRENT_LIST_DIR}/playlist_file_fuzz.cpp LIBS windows_core)
sorvek_fuzz(panel_files ${CMAKE_CURRENT_LIST_DIR}/panel_files_fuzz.cpp LIBS windows_core)
