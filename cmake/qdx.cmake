# Helpers every folder uses to declare its pieces.
#
#   qdx_module(qdx_mapdata SOURCES a.cpp b.cpp DEPS qdx_platform ZLIB::ZLIB)
#       a static library of one subsystem; it is also linked whole into libqdxnavi.so.
#   qdx_test(mapdata_tests SOURCES t.cpp DEPS qdx_mapdata [SPLIT ...] [SHARDS 4] [COST 10])
#       a GoogleTest executable registered with CTest as one test (or one per part or shard);
#       each entry runs in its own folder.
#   qdx_bench(mapdata_bench SOURCES b.cpp DEPS qdx_mapdata)
#   qdx_tool(qdx-mapc SOURCES m.cpp DEPS qdx_mapdata)

set(QDX_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)

function(qdx_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${QDX_WARNINGS})
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QDX_MODULES ${name})
endfunction()

# libqdxnavi.so holds every module whole, so the export and every table are present even
# when nothing inside the library refers to them.
function(qdx_link_navigator)
  get_property(mods GLOBAL PROPERTY QDX_MODULES)
  if(NOT mods)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/qdx_empty.cpp "// the navigator library is made of its modules\n")
  add_library(qdxnavi SHARED ${CMAKE_BINARY_DIR}/qdx_empty.cpp)
  target_link_libraries(qdxnavi PRIVATE "-Wl,--whole-archive" ${mods} "-Wl,--no-whole-archive")
  foreach(m ${mods})
    get_target_property(deps ${m} INTERFACE_LINK_LIBRARIES)
    if(deps)
      target_link_libraries(qdxnavi PRIVATE ${deps})
    endif()
  endforeach()
  # clang links the ThreadSanitizer runtime into programs only: the library takes it from
  # the program that loads it.
  if(NOT QDX_SANITIZE_THREAD)
    target_link_options(qdxnavi PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

function(qdx_test name)
  # SPLIT names the last part of a parameterised suite's case names ("Suite/Case/PART"): each
  # part becomes a ctest entry of its own, for programs whose cases together run too long for
  # one entry.
  # SHARDS N runs each entry as N ctest entries (NAME_1 .. NAME_N), every one a process of the
  # program that takes its share of the cases (GoogleTest's sharding: case k of those the
  # entry's filter selects goes to shard k mod N), so one long program no longer sets the
  # wall time of a parallel ctest. Every case still runs exactly once.
  # COST ranks the entries among the others when ctest has no times of an earlier run (a fresh
  # build folder): the long ones start first, so that none is left running alone at the end.
  cmake_parse_arguments(T "" "SHARDS;COST" "SOURCES;DEPS;SPLIT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${QDX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(${name} PRIVATE
    QDX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QDX_SHARED_TESTDATA="${QDX_SHARED_TESTDATA}"
    QDX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(NOT T_SHARDS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "qdx_test(${name}): SHARDS must be a positive whole number, not '${T_SHARDS}'")
  endif()
  # One CTest entry per executable (or per part, or per shard): its cases run one after another
  # in one process, in a working folder of its own, so fixtures that share a folder never race
  # under ctest -j.
  # Without SPLIT the entry runs every case; with it, the entry named after the program runs
  # the cases outside the parts.
  set(entries ${name})
  set(rest "")
  if(T_SPLIT)
    list(TRANSFORM T_SPLIT PREPEND ${name}_ OUTPUT_VARIABLE parts)
    list(APPEND entries ${parts})
    list(TRANSFORM T_SPLIT PREPEND "*/" OUTPUT_VARIABLE patterns)
    list(JOIN patterns ":" rest)
    set(rest "--gtest_filter=-${rest}")
  endif()
  foreach(entry ${entries})
    if(entry STREQUAL name)
      set(filter ${rest})
    else()
      string(REPLACE "${name}_" "" part ${entry})
      set(filter --gtest_filter=*/${part})
    endif()
    if(T_SHARDS EQUAL 1)
      set(runs ${entry})
    else()
      set(runs "")
      foreach(i RANGE 1 ${T_SHARDS})
        list(APPEND runs ${entry}_${i})
      endforeach()
    endif()
    set(index 0)
    foreach(run ${runs})
      set(wd ${CMAKE_BINARY_DIR}/testrun/${run})
      file(MAKE_DIRECTORY ${wd})
      add_test(NAME ${run} COMMAND ${name} --gtest_brief=1 ${filter} WORKING_DIRECTORY ${wd})
      # Each entry gets its own run-time folder (named mutexes, window registrations), so
      # test programs running side by side never see each other as a running navigator.
      set(env "QDX_RUNTIME_DIR=${wd}/run")
      if(T_SHARDS GREATER 1)
        list(APPEND env "GTEST_TOTAL_SHARDS=${T_SHARDS}" "GTEST_SHARD_INDEX=${index}")
      endif()
      math(EXPR index "${index} + 1")
      # A case that skips makes the whole entry show as skipped in CTest's summary (its brief
      # output would otherwise count it as passed).
      set_tests_properties(${run} PROPERTIES ENVIRONMENT "${env}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      if(T_COST)
        set_tests_properties(${run} PROPERTIES COST ${T_COST})
      endif()
    endforeach()
  endforeach()
endfunction()

function(qdx_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${QDX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(${name} PRIVATE QDX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QDX_SHARED_TESTDATA="${QDX_SHARED_TESTDATA}" QDX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

function(qdx_tool name)
  cmake_parse_arguments(X "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${X_SOURCES})
  target_compile_options(${name} PRIVATE ${QDX_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${X_DEPS} Threads::Threads)
endfunction()

#   qdx_fuzz(corefiles_fuzz SOURCES d.cpp [LOOP_SOURCES m.cpp] DEPS qdx_core)
#       a fuzz driver linked with the same module libraries as the program, so no source of
#       theirs can be missing from it. It always gives NAME_loop, the deterministic mutation
#       loop (the sources without QDX_LIBFUZZER, plus LOOP_SOURCES). With QDX_LIBFUZZER on
#       (clang with its libFuzzer runtime, checked at configure time) it also gives NAME,
#       the libFuzzer form of the same sources; the target qdx_fuzzers builds all of those.
function(qdx_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LOOP_SOURCES;DEPS" ${ARGN})
  if(NOT QDX_BUILD_FUZZ)
    return()
  endif()
  foreach(t ${name}_loop ${name})
    if(t STREQUAL name AND NOT QDX_LIBFUZZER)
      continue()
    endif()
    if(t STREQUAL name)
      add_executable(${t} ${F_SOURCES})
      target_compile_definitions(${t} PRIVATE QDX_LIBFUZZER)
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer)
      target_link_options(${t} PRIVATE -fsanitize=fuzzer)
      add_dependencies(qdx_fuzzers ${t})
    else()
      add_executable(${t} ${F_SOURCES} ${F_LOOP_SOURCES})
    endif()
    target_compile_options(${t} PRIVATE ${QDX_WARNINGS})
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_compile_definitions(${t} PRIVATE QDX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${t} PRIVATE ${F_DEPS} Threads::Threads)
  endforeach()
endfunction()
