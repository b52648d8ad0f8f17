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
# most files' own code: a unit of several files pays for them once. A unit holds files of one
# folder only: file-scope names are then a contract between neighbours in one folder, never across
# folders, and a folder of one file compiles it alone. Each folder is cut into as few units of at
# most ZO_UNITY_BATCH files as it can, of even sizes, in name order, so a new file moves only its
# own folder's units (and the compiler cache keeps the rest). Sources added after this call, and those with their own compile
# options, are compiled alone and count for no unit: a folder of nine files of which one has its own
# options makes one unit of eight.
#
# The units are written here rather than by CMake's own unity build, which includes each file by
# its absolute path: that path is part of the unit's text, so a clone at another path (every CI run)
# missed the compiler cache for every unit. Ours include each file by its path below the project's
# root, which every target has on its include path, and are rewritten only when their text changes.
#
# Files that include a header of ZO_UNITY_APART_HEADERS (the engine's state record: every part of
# the engine is below it), directly or through other headers, form units of their own in each
# folder (named `u_<folder>_apart_<n>`, cut in runs of ZO_UNITY_BATCH as the others): a change to
# that header then rebuilds only the units of files that use it, not their neighbours. Whether a
# file does is read from the files' text at each configure, so the units still depend only on the
# tree's text, never on its path; a tree configured before an include was added keeps its units
# until it is configured again, which costs only time.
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
  set(sorted ${abs_srcs})
  list(SORT sorted)
  # Each file's group: its own folder. Files of different folders never share a unit, so their
  # file-scope names and the inline helpers of their headers never meet.
  set(keys)
  foreach(a ${sorted})
    file(RELATIVE_PATH rel ${base} ${a})
    if(rel MATCHES "^\\.\\./")
      # A file from another folder is grouped by its path from the project's root, as in its own
      # library.
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${a})
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    set(key "${dir}")
    _zo_unity_reaches_apart(${a} apart)
    if(apart)
      set(key "${key}_apart")
    endif()
    string(MAKE_C_IDENTIFIER "u_${key}" key)
    if(NOT DEFINED final_${key})
      list(APPEND keys ${key})
    endif()
    list(APPEND final_${key} ${a})
  endforeach()
  # Each group's files in name order; they are cut into units when the units are written, once it
  # is known which files are compiled alone.
  set(plan)
  foreach(key ${keys})
    list(SORT final_${key})
    list(JOIN final_${key} "|" joined)
    list(APPEND plan "${key}=${joined}")
  endforeach()
  list(JOIN abs_srcs "|" order)
  set_property(TARGET ${target} PROPERTY ZO_UNITY_ORDER "${order}")
  set_property(TARGET ${target} PROPERTY ZO_UNITY_BATCH_SIZE ${ZO_UNITY_BATCH})
  set_property(TARGET ${target} PROPERTY ZO_UNITY_PLAN "${plan}")
  # Properties that leave a file out of the units are often set after the target is made: the
  # units are written once the folder's list has run.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _zo_unity_write [[${target}]])")
endfunction()

# _zo_unity_reaches_apart(FILE OUT): whether FILE includes one of ZO_UNITY_APART_HEADERS (paths
# below the project's root), itself or through the project's headers (quoted includes, found beside
# the includer, below the project's root or below tests/). The answers are kept per file for the
# whole configure run.
function(_zo_unity_reaches_apart file out)
  get_property(known GLOBAL PROPERTY "ZO_APART:${file}" SET)
  if(known)
    get_property(v GLOBAL PROPERTY "ZO_APART:${file}")
    set(${out} ${v} PARENT_SCOPE)
    return()
  endif()
  # Set first: a header reached again through its own includes adds nothing.
  set_property(GLOBAL PROPERTY "ZO_APART:${file}" OFF)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${file} DIRECTORY)
  set(v OFF)
  foreach(line ${lines})
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(inc ${CMAKE_MATCH_1})
    set(found)
    foreach(candidate ${dir}/${inc} ${PROJECT_SOURCE_DIR}/${inc} ${PROJECT_SOURCE_DIR}/tests/${inc})
      if(EXISTS ${candidate})
        get_filename_component(found ${candidate} ABSOLUTE)
        break()
      endif()
    endforeach()
    if(NOT found)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${found})
    if(rel IN_LIST ZO_UNITY_APART_HEADERS)
      set(v ON)
      break()
    endif()
    _zo_unity_reaches_apart(${found} sub)
    if(sub)
      set(v ON)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "ZO_APART:${file}" ${v})
  set(${out} ${v} PARENT_SCOPE)
endfunction()

function(_zo_unity_write target)
  get_target_property(plan ${target} ZO_UNITY_PLAN)
  get_target_property(order ${target} ZO_UNITY_ORDER)
  string(REPLACE "|" ";" order "${order}")
  get_target_property(batch ${target} ZO_UNITY_BATCH_SIZE)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/zo_unity/${target})
  set(units)
  set(in_units)
  foreach(entry ${plan})
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
    set(key ${CMAKE_MATCH_1})
    string(REPLACE "|" ";" files "${CMAKE_MATCH_2}")
    # The group's files that go into units; those compiled alone take no place in them.
    set(grouped)
    foreach(a ${files})
      set(alone OFF)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                   INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
        get_source_file_property(v ${a} ${prop})
        if(v)
          set(alone ON)
        endif()
      endforeach()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${a})
      if(NOT alone AND NOT rel MATCHES "^\\.\\.")
        list(APPEND grouped ${a})
      endif()
    endforeach()
    list(LENGTH grouped n)
    if(n LESS 2)
      continue()
    endif()
    # Cut into as few units as the batch allows, of even sizes in name order (nine files make
    # units of five and four, not eight and one).
    math(EXPR unit_count "(${n} + ${batch} - 1) / ${batch}")
    set(chunks)
    set(i 0)
    foreach(a ${grouped})
      math(EXPR chunk "${i} * ${unit_count} / ${n}")
      math(EXPR i "${i} + 1")
      if(NOT chunk IN_LIST chunks)
        list(APPEND chunks ${chunk})
        set(chunk_${chunk})
      endif()
      list(APPEND chunk_${chunk} ${a})
    endforeach()
    foreach(chunk ${chunks})
      # Each unit keeps the target's own order of its files, as its text depends on it.
      set(members)
      foreach(a ${order})
        if(a IN_LIST chunk_${chunk})
          list(APPEND members ${a})
        endif()
      endforeach()
      set(text "// Generated by zo_unity: one unit of ${target}.\n")
      foreach(a ${members})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${a})
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(unit ${out_dir}/${key}_${chunk}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND units ${unit})
      list(APPEND in_units ${members})
    endforeach()
  endforeach()
  if(NOT units)
    return()
  endif()
  # The files in a unit leave the target's own list (a source property would reach every target
  # of the folder that lists the same file).
  get_target_property(srcs ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(kept)
  foreach(s ${srcs})
    get_filename_component(a ${s} ABSOLUTE BASE_DIR ${base})
    if(NOT a IN_LIST in_units)
      list(APPEND kept ${s})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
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
  if(ZO_ASAN OR ZO_TSAN)
    # Unoptimised, a test unit spends most of its time parsing the state headers and generating
    # the same inline library code again: twice the files per unit cut the checked build of a
    # test program by about two fifths.
    set(ZO_UNITY_BATCH ${ZO_TEST_UNITY_BATCH})
  endif()
  zo_unity(${name})
  if(ZO_ASAN OR ZO_TSAN)
    # A test's own code is checked by the sanitizers at any level, and its run time is the
    # engine's: unoptimised, the test files compile in about half the time on two cores.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(ZO_ASAN)
    # The undefined-behaviour checks belong to the code under test, which keeps them (the program
    # still links their runtime). In a test file they check only the test's own expressions and
    # the library headers it expands, and make up about 40% of its compile time.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} zo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_property(TARGET ${name} PROPERTY ZO_TEST_LABELS "${A_LABELS}")
  set_property(TARGET ${name} PROPERTY ZO_TEST_FILES "${A_SOURCES}")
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
    # Each shard writes its cases' results beside the build (scripts/test lists the skipped ones
    # with their reasons: ctest counts a shard whose cases skipped as passed).
    set(env "ZO_TEST_TMP=${CMAKE_BINARY_DIR}/test_tmp" "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${i}"
      "GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test_results/${entry}.${i}.xml")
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
  set(program ${target})
  if(ZO_TSAN)
    # Under ThreadSanitizer the cases run from a program of their own, made of the test files that
    # hold their suites (and the program's other sources): the rest of a large test program would be
    # compiled again for cases this run never starts.
    set(suites)
    foreach(p ${filters})
      string(REGEX REPLACE "\\..*$" "" suite "${p}")
      list(APPEND suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    list(JOIN suites "|" suite_alternatives)
    get_property(files TARGET ${target} PROPERTY ZO_TEST_FILES)
    set(picked)
    foreach(f ${files})
      if(f MATCHES "_test\\.cpp$")
        file(READ ${f} text)
        if(NOT text MATCHES "TEST(_F|_P)?\\([ \t\r\n]*(${suite_alternatives})[ \t\r\n]*,")
          continue()
        endif()
      endif()
      list(APPEND picked ${f})
    endforeach()
    set(program ${target}_tsan)
    add_executable(${program} ${picked})
    zo_unity(${program})
    # What the folder adds to the full program after this call (libraries, support files, shaders,
    # per-program dependencies) is copied once the folder's list has run.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _zo_tsan_program_finish [[${target}]] [[${program}]])")
  endif()
  zo_register_test_shards(${program} ${target}_tsan ${A_SHARDS} "${labels}" --gtest_filter=${filter})
  zo_tsan_program(${program})
endfunction()

function(_zo_tsan_program_finish target program)
  get_target_property(files ${target} ZO_TEST_FILES)
  get_target_property(srcs ${target} SOURCES)
  foreach(s ${srcs})
    # The full program's unity units and test files are its own; a header check unit tests nothing
    # at run time.
    if(s MATCHES "/zo_unity/" OR s MATCHES "_all_headers\\.cpp$" OR s IN_LIST files)
      continue()
    endif()
    target_sources(${program} PRIVATE ${s})
  endforeach()
  foreach(prop LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(v ${target} ${prop})
    if(v)
      set_property(TARGET ${program} APPEND PROPERTY ${prop} "${v}")
    endif()
  endforeach()
  get_target_property(deps ${target} MANUALLY_ADDED_DEPENDENCIES)
  if(deps)
    add_dependencies(${program} ${deps})
  endif()
endfunction()
