# The layer rule of the source tree, checked by reading every #include line:
#   platform/  includes nothing of ours but platform/
#   base/      includes only base/ and platform/
#   engine modules (gfx mapdata mapview positioning routing guidance search input layouts)
#              never include core/ or screens/: the application stands above them
#   core/      never includes screens/: the screens stand above the core
#   no two engine modules include each other, in any of their files: one of them must
#              stand above the other
# Run as a script: cmake -DQDX_ROOT=<source tree> -P check_layers.cmake. It lists every
# include that breaks the rule and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT QDX_ROOT)
  message(FATAL_ERROR "check_layers: QDX_ROOT is not set")
endif()

set(ours platform base core gfx mapdata mapview positioning routing guidance search input layouts
         screens host tools tests bench)
set(engine gfx mapdata mapview positioning routing guidance search input layouts)

set(forbid_platform ${ours})
list(REMOVE_ITEM forbid_platform platform)
set(forbid_base ${ours})
list(REMOVE_ITEM forbid_base base platform)
set(forbid_core screens)
foreach(m ${engine})
  set(forbid_${m} core screens)
endforeach()

set(broken "")
set(edges "")  # "from>to" for each engine module that includes another one
foreach(dir platform base core ${engine})
  if(NOT IS_DIRECTORY "${QDX_ROOT}/${dir}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${QDX_ROOT}" "${QDX_ROOT}/${dir}/*.h" "${QDX_ROOT}/${dir}/*.cpp"
       "${QDX_ROOT}/${dir}/*.inc")
  foreach(f ${files})
    file(STRINGS "${QDX_ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
      string(REGEX MATCH "^[^/]+/" top "${inc}")
      string(REGEX REPLACE "/$" "" top "${top}")
      if(top AND top IN_LIST forbid_${dir})
        string(APPEND broken "  ${f}: #include \"${inc}\" (${dir}/ may not include ${top}/)\n")
      endif()
      if(top AND NOT top STREQUAL dir AND dir IN_LIST engine AND top IN_LIST engine)
        if(NOT "${dir}>${top}" IN_LIST edges)
          list(APPEND edges "${dir}>${top}")
          set(first_${dir}_${top} "${f}: #include \"${inc}\"")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(edge ${edges})
  string(REPLACE ">" ";" pair "${edge}")
  list(GET pair 0 a)
  list(GET pair 1 b)
  if("${b}>${a}" IN_LIST edges AND a STRLESS b)
    string(APPEND broken "  ${a}/ and ${b}/ include each other: ${first_${a}_${b}}; ${first_${b}_${a}}\n")
  endif()
endforeach()

if(broken)
  message(FATAL_ERROR "includes against the layers:\n${broken}")
endif()
message(STATUS "layers: every include follows the rule")
