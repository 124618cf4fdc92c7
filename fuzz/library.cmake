sorvek_fuzz(library_add ${CMAKE_CURRENT_LIST_DIR}/library_add_fuzz.cpp LIBS library)
