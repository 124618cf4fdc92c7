sorvek_benchmark(library_build
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_build_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/LibraryCorpus.cpp
  LIBS library tag_fixtures)
