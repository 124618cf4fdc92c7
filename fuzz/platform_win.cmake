sorvek_fuzz(ini ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz.cpp LIBS platform_win)
sorvek_fuzz(text_lines ${CMAKE_CURRENT_LIST_DIR}/text_lines_fuzz.cpp LIBS platform_win)
sorvek_fuzz(bus_request ${CMAKE_CURRENT_LIST_DIR}/bus_request_fuzz.cpp LIBS platform_win)
