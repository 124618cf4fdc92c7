sorvek_benchmark(startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
  LIBS windows_core)
if(TARGET bench_startup)
  add_dependencies(bench_startup sorvek skin_pictures)
endif()
# The playlist edits through the real boxes of the main window and the list window.
if(TARGET windows)
  sorvek_benchmark(playlist_edit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_edit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
      ${CMAKE_CURRENT_LIST_DIR}/QtBenchMain.cpp
    LIBS windows)
endif()
