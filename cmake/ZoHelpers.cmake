# zo_library(NAME [DEPS libs...] [PRIVATE_DEPS libs...])
# One static library from every .cpp/.c below the current folder, except folders that have a
# CMakeLists.txt of their own (they are libraries of their own).
function(zo_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE sublists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub ${sublists})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  if(NOT srcs)
    # A module with headers only so far still links as a library.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  zo_unity(${name})
endfunction()

# zo_unity(TARGET): compiles TARGET's sources a few at a time in one unit each. The panels and
# their tests include the world and UI state headers, whose parsing and inline code cost more than
# most files' own code: a unit of several files pays for them once. Files are grouped by their
# first two folders below the target's folder, then cut into runs of ZO_UNITY_BATCH in name order,
# so a new file moves only its own folder's units (and the compiler cache keeps the rest). Sources
# added after this call, and those with their own compile options, are compiled alone.
function(zo_unity target)
  if(NOT ZO_UNITY)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(abs_srcs)
  foreach(s ${srcs})
    if(s MATCHES "\\.(cpp|cc)$")
      get_filename_component(a ${s} ABSOLUTE BASE_DIR ${base})
      list(APPEND abs_srcs ${a})
    endif()
  endforeach()
  list(SORT abs_srcs)
  foreach(a ${abs_srcs})
    file(RELATIVE_PATH rel ${base} ${a})
    get_filename_component(dir ${rel} DIRECTORY)
    set(key "${dir}")
    if(dir MATCHES "^([^/]+/[^/]+)/")
      set(key "${CMAKE_MATCH_1}")
    endif()
    string(MAKE_C_IDENTIFIER "u_${key}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR chunk "${count_${key}} / ${ZO_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_property(SOURCE ${a} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${key}_${chunk}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# Adds every direct subfolder of DIR that has a CMakeLists.txt.
function(zo_add_subdirectories dir)
  file(GLOB children CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  foreach(child ${children})
    get_filename_component(childdir ${child} DIRECTORY)
    add_subdirectory(${childdir})
  endforeach()
endfunction()

# zo_embed_file(TARGET FILE SYMBOL)
# Links FILE into TARGET as `extern "C" const unsigned char SYMBOL[]` with `SYMBOL_size`
# (declare them with ZO_DECLARE_EMBEDDED from platform/embedded.h).
function(zo_embed_file target file symbol)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
  if(WIN32 OR MINGW)
    set(section ".section .rdata,\\\"dr\\\"")
  else()
    set(section ".section .rodata")
  endif()
  file(WRITE ${out}.in
"// Generated: embeds ${file}.
#include <cstddef>
__asm__(\"${section}\\n\"
        \".balign 16\\n\"
        \".globl ${symbol}_data\\n\"
        \"${symbol}_data:\\n\"
        \".incbin \\\"${abs}\\\"\\n\"
        \".globl ${symbol}_end\\n\"
        \"${symbol}_end:\\n\"
        \".byte 0\\n\"
        \".text\\n\");
extern \"C\" const unsigned char ${symbol}_data[];
extern \"C\" const unsigned char ${symbol}_end[];
extern \"C\" const unsigned char* const ${symbol} = ${symbol}_data;
extern \"C\" const std::size_t ${symbol}_size = static_cast<std::size_t>(${symbol}_end - ${symbol}_data);
")
  configure_file(${out}.in ${out} COPYONLY)
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS ${abs})
  target_sources(${target} PRIVATE ${out})
endfunction()

# zo_test(NAME SOURCES... LIBS libs... [LABELS labels...] [SHARDS n]) : one GoogleTest
# executable, registered with ctest as n entries NAME/0 .. NAME/n-1, each running every n-th case
# of the program in one process (GoogleTest's own sharding). A process per case would create a
# Vulkan device and compile its pipelines again for every case; a failure still names its case in
# the entry's output. LABELS tsan marks every test of the program as one that starts threads;
# LABELS e2e makes the entries run one at a time (they start the whole client).
function(zo_test name)
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  zo_unity(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} zo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_property(TARGET ${name} PROPERTY ZO_TEST_LABELS "${A_LABELS}")
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  zo_register_test_shards(${name} ${name} ${A_SHARDS} "${A_LABELS}")
  if("tsan" IN_LIST A_LABELS)
    zo_tsan_program(${name})
  endif()
endfunction()

# zo_register_test_shards(TARGET ENTRY SHARDS LABELS [gtest arguments...])
function(zo_register_test_shards target entry shards labels)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE 0 ${last})
    add_test(NAME ${entry}/${i} COMMAND ${target} ${ARGN})
    set(env "ZO_TEST_TMP=${CMAKE_BINARY_DIR}/test_tmp" "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${i}")
    set_tests_properties(${entry}/${i} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 1800)
    if(labels)
      set_tests_properties(${entry}/${i} PROPERTIES LABELS "${labels}")
    endif()
    if("e2e" IN_LIST labels)
      # Each starts the client on the software GPU: two at once would starve both on two cores.
      # The highest cost puts them first, so the serial chain runs beside the unit tests.
      set_tests_properties(${entry}/${i} PROPERTIES RESOURCE_LOCK zo_e2e COST 10000)
    endif()
  endforeach()
endfunction()

# The target tsan_tests builds every test program that has tests labelled tsan (the ones the
# ThreadSanitizer run needs, scripts/test --tsan).
function(zo_tsan_program target)
  if(NOT TARGET tsan_tests)
    add_custom_target(tsan_tests)
  endif()
  add_dependencies(tsan_tests ${target})
endfunction()

# zo_tsan_tests(TARGET PATTERNS... [SHARDS n]) : the tests of TARGET whose full names
# (Suite.Name) match one of the patterns start threads: an entry TARGET_tsan runs just those,
# labelled tsan and tsan_only (the ThreadSanitizer run takes label tsan; the other runs leave out
# tsan_only, since the program's own entries already run those cases). A pattern is a regular
# expression of the forms `Suite\.Name`, `Suite\..*` and `Suite\.Prefix.*`, turned into a
# GoogleTest filter. Call it after the program's zo_test.
function(zo_tsan_tests target)
  cmake_parse_arguments(A "" "SHARDS" "" ${ARGN})
  set(filters)
  foreach(p ${A_UNPARSED_ARGUMENTS})
    string(REPLACE ".*" "*" p "${p}")
    string(REPLACE "\\." "." p "${p}")
    if(p MATCHES "[][()|+?^$\\]")
      message(FATAL_ERROR "zo_tsan_tests(${target}): '${p}' is not a plain name pattern")
    endif()
    list(APPEND filters "${p}")
  endforeach()
  list(JOIN filters ":" filter)
  get_property(labels TARGET ${target} PROPERTY ZO_TEST_LABELS)
  list(REMOVE_ITEM labels e2e)
  list(APPEND labels tsan tsan_only)
  list(REMOVE_DUPLICATES labels)
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  zo_register_test_shards(${target} ${target}_tsan ${A_SHARDS} "${labels}" --gtest_filter=${filter})
  zo_tsan_program(${target})
endfunction()
