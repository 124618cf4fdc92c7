# `cmake --install BUILD --prefix DIR` lays out a start folder in DIR; each folder's own
# CMakeLists.txt installs its files into it.
foreach(folder SvSysFile PlayLists Library/LB1 Library/LB2 Library/LBCD Lang/russian Lang/english
               Pictures help ForApollo Apollo/Plug-ins)
  install(DIRECTORY DESTINATION ${folder})
endforeach()
