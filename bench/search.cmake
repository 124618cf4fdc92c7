if(TARGET windows)
  foreach(name search random_fill)
    sorvek_benchmark(${name}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchPlayer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SongLibrary.cpp
      LIBS windows)
  endforeach()
endif()
