sorvek_fuzz(lang_lines ${CMAKE_CURRENT_LIST_DIR}/lang_lines_fuzz.cpp LIBS windows_core)
