if(TARGET platform_vcl)
  sorvek_benchmark(list_box SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_box_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/QtBenchMain.cpp
    LIBS platform_vcl)
endif()
