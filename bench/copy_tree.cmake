sorvek_benchmark(copy_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/copy_tree_bench.cpp LIBS library)
