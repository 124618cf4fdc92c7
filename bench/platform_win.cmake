sorvek_benchmark(text_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_files_bench.cpp LIBS platform_win)
sorvek_benchmark(window_bus SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_bus_bench.cpp LIBS platform_win)
