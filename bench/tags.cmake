pkg_check_modules(TAGLIB QUIET IMPORTED_TARGET taglib)
if(TAGLIB_FOUND)
  sorvek_benchmark(tag_scan SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_scan_bench.cpp LIBS tag_fixtures PkgConfig::TAGLIB)
endif()
