foreach(name id3v1 id3v2 mpeg_audio ogg_vorbis wma)
  sorvek_fuzz(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp LIBS tags)
endforeach()
