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

# zo_test(NAME SOURCES... LIBS libs... [LABELS labels...]) : one GoogleTest executable registered
# with ctest. LABELS tsan marks every test of the program as one that starts threads.
function(zo_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} zo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_property(TARGET ${name} PROPERTY ZO_TEST_LABELS "${A_LABELS}")
  set(props ENVIRONMENT "ZO_TEST_TMP=${CMAKE_BINARY_DIR}/test_tmp")
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  list(LENGTH A_LABELS label_count)
  if(label_count GREATER 1)
    # The discovered tests' properties are written out flat, which keeps only a list's first
    # label: all of them are set again once the tests are known.
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
      "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${A_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
  if("tsan" IN_LIST A_LABELS)
    zo_tsan_program(${name})
  endif()
endfunction()

# The target tsan_tests builds every test program that has tests labelled tsan (the ones the
# ThreadSanitizer run needs, scripts/test --tsan).
function(zo_tsan_program target)
  if(NOT TARGET tsan_tests)
    add_custom_target(tsan_tests)
  endif()
  add_dependencies(tsan_tests ${target})
endfunction()

# zo_tsan_tests(TARGET PATTERNS...) : the tests of TARGET whose full names (Suite.Name) match one
# of the regular expressions start threads: they get the label tsan besides the program's own
# labels. Call it after the program's zo_test. Test names are only known once the program is
# built, so the labels are set by a file ctest reads after the discovered tests.
function(zo_tsan_tests target)
  list(JOIN ARGN "|" pattern)
  get_property(labels TARGET ${target} PROPERTY ZO_TEST_LABELS)
  list(APPEND labels tsan)
  list(REMOVE_DUPLICATES labels)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tsan_labels.cmake)
  file(WRITE ${file}
"set(zo_tsan_pattern [==[^(${pattern})$]==])
foreach(zo_test_name IN LISTS ${target}_TESTS)
  if(zo_test_name MATCHES \"\${zo_tsan_pattern}\")
    set_tests_properties(\"\${zo_test_name}\" PROPERTIES LABELS \"${labels}\")
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  zo_tsan_program(${target})
endfunction()
