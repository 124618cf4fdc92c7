sorvek_fuzz(config_record ${CMAKE_CURRENT_LIST_DIR}/config_record_fuzz.cpp LIBS windows_core)
sorvek_fuzz(eq_file ${CMAKE_CURRENT_LIST_DIR}/eq_file_fuzz.cpp LIBS windows_core)
