sorvek_benchmark(playlist_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_files_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
  LIBS windows_core)
sorvek_benchmark(playlist_sort
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_sort_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
  LIBS windows_core)
