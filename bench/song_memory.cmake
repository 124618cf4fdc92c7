sorvek_benchmark(song_memory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/song_memory_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlayerProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp ${CMAKE_CURRENT_LIST_DIR}/SongLibrary.cpp
  LIBS windows_core)
if(TARGET bench_song_memory)
  add_dependencies(bench_song_memory sorvek skin_pictures)
endif()
