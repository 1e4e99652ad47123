# Project-wide build helpers: warnings, sanitizers and the shape of libraries, tests and benchmarks.

if(CMAKE_CXX_COMPILER_LAUNCHER STREQUAL "" OR NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(ORVEX_CCACHE ccache)
    if(ORVEX_CCACHE)
        set(CMAKE_C_COMPILER_LAUNCHER ${ORVEX_CCACHE})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVEX_CCACHE})
    endif()
endif()

set(ORVEX_WARNINGS -Wall -Wextra)
if(ORVEX_WERROR)
    list(APPEND ORVEX_WARNINGS -Werror)
endif()

# Fuzz builds instrument all code for coverage and check it with the sanitizers; the fuzz targets add libFuzzer.
if(ORVEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVEX_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz.sh does)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# ORVEX_SANITIZE=thread builds with ThreadSanitizer instead (scripts/tsan.sh), which cannot share a process with
# AddressSanitizer. Given as project options, not as CMAKE_*_FLAGS, so that a target that clears its options
# (the statically linked camhost launcher) is built without them.
if(ORVEX_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(ORVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(ORVEX_SANITIZE)
    # The sanitizer build is CI's: -O1 keeps the tests fast at two thirds of -O2's compile time, and line tables
    # are all the sanitizers' reports need, where full debug information costs a third of the compile time.
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# Code layout: each function in a section of its own, and lld lays out first, in every library and program,
# the functions that the roads users take run (TextOrder.txt, written by bench/text-order.sh). The kernel maps
# a library's code in 64 kB windows around each first touch; in source order a run on the ring torus mapped
# nearly all of every library's code, 2.3 MB more than with the code it runs together (docs/benchmarks-history.md).
# A function missing from the list (new or renamed) is only left where its source puts it.
find_program(ORVEX_LLD ld.lld)
if(NOT ORVEX_LLD)
    message(FATAL_ERROR "ld.lld not found: the build links with lld (Debian package lld; scripts/install-deps.sh)")
endif()
set(ORVEX_TEXT_ORDER ${CMAKE_CURRENT_LIST_DIR}/TextOrder.txt)
add_compile_options(-ffunction-sections)
add_link_options(-fuse-ld=lld LINKER:--symbol-ordering-file=${ORVEX_TEXT_ORDER} LINKER:--no-warn-symbol-ordering)

# Unity builds: each target compiles its sources in batches, one compiler run per batch, so the standard, test
# and project headers are parsed and their inline code compiled once a batch rather than once a file. The files
# of a batch share one translation unit: their file-local names must differ within the target (docs/building.md).
# A file that cannot share one is kept apart with set_source_files_properties(F PROPERTIES
# SKIP_UNITY_BUILD_INCLUSION ON).
set(ORVEX_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")
if(ORVEX_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes every file of a batch for a header and would flag each test fixture of an anonymous namespace.
    # The option is C++'s alone: given to a C source (bench/timed-run.c) it is an error under -Werror.
    list(APPEND ORVEX_WARNINGS $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Applies the project's compile settings to one of its own targets.
function(orvex_target_settings target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_options(${target} PRIVATE ${ORVEX_WARNINGS})
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ${ORVEX_UNITY}
        UNITY_BUILD_BATCH_SIZE ${ORVEX_UNITY_BATCH_SIZE})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>)
    # A library's calls of its own functions, and its tables' pointers to them, are bound within it when it is
    # linked: the loader looks none of them up and no call goes through the procedure table. The direct road
    # on one processor takes 6-8 % less time; nothing here replaces a library's function from outside.
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
    endif()
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "OBJECT_LIBRARY")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORVEX_TEXT_ORDER})
    endif()
endfunction()

# A deliverable library: hidden visibility, exported classes are marked with the library's export macro.
#   orvex_add_library(Name SHARED|MODULE|STATIC SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
function(orvex_add_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN OFF)
    string(TOUPPER ${name} upper)
    string(REPLACE "-" "_" upper ${upper})
    target_compile_definitions(${name} PRIVATE ${upper}_BUILDING=1)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    orvex_target_settings(${name})
endfunction()

# A platform stand-in: ordinary default visibility, one copy shared by every library that links it.
function(orvex_add_platform name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    if(kind STREQUAL "INTERFACE")
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
        return()
    endif()
    add_library(${name} ${kind} ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    orvex_target_settings(${name})
endfunction()

set(ORVEX_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvexTestSuites.cmake)

# The test program of one deliverable. CTest runs it once per GoogleTest suite (`Name.Suite`, with
# --gtest_filter=Suite.*), since starting a sanitizer-built program costs more than most cases; the list is
# made each time the program is linked. Suites whose cases must not share a process (they change process-wide
# state and cannot restore it) are named in SEPARATE and get one CTest test per case (`Name.Suite.Case`).
# TIMEOUT is per CTest test, so per suite. XVFB runs each of the program's CTest tests under an X server of its
# own (xvfb-run), so its windows are real X windows where no display is open; without xvfb-run they run as
# they are.
#   orvex_add_tests(NameTests SOURCES ... LINKS ... [SEPARATE Suite ...] [TIMEOUT seconds] [XVFB])
function(orvex_add_tests name)
    cmake_parse_arguments(ARG "XVFB" "TIMEOUT" "SOURCES;LINKS;SEPARATE" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(launcher "")
    if(ARG_XVFB)
        find_program(ORVEX_XVFB_RUN xvfb-run)
        if(ORVEX_XVFB_RUN)
            set(launcher "${ORVEX_XVFB_RUN}")
        endif()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    orvex_target_settings(${name})
    target_compile_definitions(${name} PRIVATE ORVEX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    # A position-dependent program has no relocations of its own for the loader to apply, and starting it
    # touches fewer pages: under the sanitizers their metadata makes 700 000 of them in BaskelTests.
    target_link_options(${name} PRIVATE -no-pie)

    set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D PROGRAM=${name} -D EXECUTABLE=$<TARGET_FILE:${name}>
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${ARG_TIMEOUT} "-DSEPARATE=${ARG_SEPARATE}"
            "-DXVFB_RUN=${launcher}"
            -D CTEST_FILE=${suites} -P ${ORVEX_TEST_SUITES_SCRIPT}
        BYPRODUCTS ${suites}
        VERBATIM)
    # CTest reads the list when it runs; until the program is built there is one test saying so.
    set(include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
    file(WRITE ${include}
        "if(EXISTS [==[${suites}]==])\n"
        "    include([==[${suites}]==])\n"
        "else()\n"
        "    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# A Google Benchmark program; scripts/bench.sh runs every one of them.
function(orvex_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
    orvex_target_settings(${name})
    target_compile_definitions(${name} PRIVATE ORVEX_BENCH_DATA="${CMAKE_SOURCE_DIR}/bench/data")
endfunction()
