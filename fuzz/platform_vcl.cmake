if(TARGET platform_vcl)
  sorvek_fuzz(jpeg ${CMAKE_CURRENT_LIST_DIR}/jpeg_fuzz.cpp LIBS platform_vcl)
endif()
