# Run after a test program is linked: lists its GoogleTest cases and writes one CTest test per test suite, so a
# program is started once a suite rather than once a case (a sanitizer-built program costs up to 0.9 s of
# processor time to start). Suites named in SEPARATE keep one CTest test, and one process, per case.
#   cmake -D PROGRAM=Name -D EXECUTABLE=path -D WORKING_DIR=dir -D TIMEOUT=s -D SEPARATE=a;b [-D XVFB_RUN=xvfb-run]
#         -D CTEST_FILE=f -P this
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 120
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    file(REMOVE "${CTEST_FILE}")
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# Parameter comments ("  # GetParam() = [1; 2]") go first: their ';' and brackets would split or join CMake
# list items. What remains are names, which have neither.
string(REGEX REPLACE "  # [^\n]*" "" listing "${listing}")
string(REPLACE "\n" "\n\n" listing "\n${listing}\n")

# Bracket arguments keep the names exactly as GoogleTest prints them; '/' of typed and parameterised suites and
# '.' are plain characters to a GoogleTest filter.
set(out "")
# With XVFB_RUN each test gets an X server of its own, on a free display number from 150 on (apart from the
# 99 on that other X servers started at the same moment look at first). -noreset: a server whose last client
# closed resets itself, and a test that opens the display at that moment is refused it.
set(launch "")
if(XVFB_RUN)
    set(launch "[==[${XVFB_RUN}]==] -a -n 150 [==[-s]==] [==[-noreset -screen 0 1024x768x24]==] ")
endif()
# Each test gets a host data folder of its own ($XDG_DATA_HOME): the operations of a data folder share one
# parameter document, which a command holds against other processes, so tests run side by side in the user's
# one folder would refuse each other (or, unheld, rewrite each other's document).
macro(orvex_emit test filter)
    string(APPEND out "add_test([==[${test}]==] ${launch}[==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
    string(APPEND out "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
        " TIMEOUT ${TIMEOUT} SKIP_REGULAR_EXPRESSION [==[${skipped}]==]"
        " ENVIRONMENT [==[XDG_DATA_HOME=${WORKING_DIR}/host-data/${test}]==]${extra})\n")
endmacro()

# A run whose cases were all skipped ends in a PASSED count of 0 and nothing but the skipped list; a failure or a
# sanitizer report after it does not match, so it is never taken for a skip.
set(skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:(\n\\[  SKIPPED \\] [^\n]*)+\n*$")

set(suite "")
set(suites 0)
string(REGEX MATCHALL "\n[^\n]+\n" lines "${listing}")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^([^ #]+)\\.($| )")
        if(suite AND NOT suite IN_LIST SEPARATE)
            orvex_emit("${PROGRAM}.${suite}" "${suite}.*")
        endif()
        set(suite "${CMAKE_MATCH_1}")
        set(extra "")
        if(suite MATCHES "^DISABLED_|/DISABLED_")
            set(extra " DISABLED TRUE")
        endif()
        math(EXPR suites "${suites} + 1")
    # Lines before the first suite (gtest_main's "Running main() ...") are no cases.
    elseif(line MATCHES "^([^ #]+)" AND suite AND suite IN_LIST SEPARATE)
        set(case "${CMAKE_MATCH_1}")
        set(extra "")
        if(case MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_|/DISABLED_")
            set(extra " DISABLED TRUE")
        endif()
        orvex_emit("${PROGRAM}.${suite}.${case}" "${suite}.${case}")
    endif()
endforeach()
if(suite AND NOT suite IN_LIST SEPARATE)
    orvex_emit("${PROGRAM}.${suite}" "${suite}.*")
endif()
if(suites EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} lists no test suites:\n${listing}")
endif()

file(WRITE "${CTEST_FILE}" "${out}")
