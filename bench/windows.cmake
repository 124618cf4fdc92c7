# The start to the first painted main window, on a private X server, against a bare Qt widget.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_DAMAGE IMPORTED_TARGET xcb xcb-damage xcb-shape)
if(XCB_DAMAGE_FOUND)
  sorvek_benchmark(startup
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/FirstPaint.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
    LIBS windows_core PkgConfig::XCB_DAMAGE)
endif()
if(TARGET bench_startup)
  add_executable(bare_qt_widget ${CMAKE_CURRENT_LIST_DIR}/bare_qt_widget.cpp)
  target_link_libraries(bare_qt_widget PRIVATE Qt6::Widgets)
  set_target_properties(bare_qt_widget PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(bench_startup sorvek default_config skin_pictures apollo Tarnwell bare_qt_widget)
endif()
# Over the player's windows: the playlist edits through the real boxes, and the library panels.
if(TARGET windows)
  sorvek_benchmark(playlist_edit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_edit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/PlaylistBench.cpp
      ${CMAKE_CURRENT_LIST_DIR}/QtBenchMain.cpp
    LIBS windows)
  sorvek_benchmark(panels SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels_bench.cpp LIBS windows)
endif()
