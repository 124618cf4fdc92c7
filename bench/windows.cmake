sorvek_benchmark(startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
  LIBS windows_core)
if(TARGET bench_startup)
  add_dependencies(bench_startup sorvek skin_pictures)
endif()
# Over the player's windows: the playlist edits through the real boxes, and the library panels.
if(TARGET windows)
  sorvek_benchmark(playlist_edit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_edit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
      ${CMAKE_CURRENT_LIST_DIR}/QtBenchMain.cpp
    LIBS windows)
  sorvek_benchmark(panels SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels_bench.cpp LIBS windows)
endif()
