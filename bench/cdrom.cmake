sorvek_benchmark(cdrom SOURCES ${CMAKE_CURRENT_LIST_DIR}/cdrom_bench.cpp LIBS platform_cdrom)
