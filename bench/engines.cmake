sorvek_benchmark(engine_decode_eq SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_decode_eq_bench.cpp
  LIBS platform_bass PkgConfig::FFMPEG)
sorvek_benchmark(spectrum_draw SOURCES ${CMAKE_CURRENT_LIST_DIR}/spectrum_draw_bench.cpp LIBS engines)
