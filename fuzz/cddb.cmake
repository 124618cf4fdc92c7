sorvek_fuzz(cddb_reply ${CMAKE_CURRENT_LIST_DIR}/cddb_reply_fuzz.cpp LIBS plugin_tarnwell)
