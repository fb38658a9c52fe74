# Makes the suite's CTest entries from the test program's list of tests by
# file (valkoren_tests --valkoren_list_files=LIST): one entry per file whose
# tests share a process, running exactly that file's tests, and one entry per
# test for the files listed in FRESH and the tests listed in HEAVY. A name in
# HEAVY that ends in '*' names every test whose name starts with the part
# before it (all the cases of a parameterised test). A line of the list that
# is not "file<TAB>Suite.Name" and a name in HEAVY that matches no test stop
# the build.
# Run as: cmake -DEXE=... -DLIST=... -DOUT=... -DWORKDIR=... -DFRESH=a;b
#         -DHEAVY=Suite.Name;... -DTIMEOUT=... -P ctest_entries.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${LIST}" lines)
set(files "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(FIND "${line}" "\t" tab)
  if(tab LESS 1)
    # A test that no entry runs would pass unseen.
    message(FATAL_ERROR "ctest_entries.cmake: the line \"${line}\" of ${LIST} is not \"file<TAB>Suite.Name\"")
  endif()
  string(SUBSTRING "${line}" 0 ${tab} file)
  math(EXPR after "${tab} + 1")
  string(SUBSTRING "${line}" ${after} -1 name)
  if(name MATCHES "(^|\\.|/)DISABLED_")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${file}" id)
  if(NOT DEFINED tests_${id})
    list(APPEND files "${file}")
    set(tests_${id} "")
  endif()
  list(APPEND tests_${id} "${name}")
endforeach()

# Sets `out` to whether the test `name` is one of HEAVY, and marks the
# pattern that matched it as used.
function(is_heavy name out)
  foreach(pattern IN LISTS HEAVY)
    set(match FALSE)
    if(pattern MATCHES "^(.*)\\*$")
      string(FIND "${name}" "${CMAKE_MATCH_1}" at)
      if(at EQUAL 0)
        set(match TRUE)
      endif()
    elseif(name STREQUAL pattern)
      set(match TRUE)
    endif()
    if(match)
      set_property(GLOBAL APPEND PROPERTY heavy_patterns_used "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(script "# Made by ctest_entries.cmake from the test program's list; do not edit.\n")
macro(add_entry entry filter cost timeout)
  string(APPEND script
    "add_test([=[${entry}]=] \"${EXE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([=[${entry}]=] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\""
    " TIMEOUT ${timeout} COST ${cost})\n")
endmacro()

foreach(file IN LISTS files)
  string(MAKE_C_IDENTIFIER "${file}" id)
  set(shared "")
  foreach(name IN LISTS tests_${id})
    is_heavy("${name}" heavy)
    if(file IN_LIST FRESH OR heavy)
      # A heavy test costs most: CTest starts it first so that it runs
      # beside the others.
      if(heavy)
        add_entry("${name}" "${name}" 1000 ${TIMEOUT})
      else()
        add_entry("${name}" "${name}" 1 ${TIMEOUT})
      endif()
    else()
      list(APPEND shared "${name}")
    endif()
  endforeach()
  list(LENGTH shared count)
  if(count GREATER 0)
    # The names joined by ':' select exactly this file's tests.
    string(REPLACE ";" ":" filter "${shared}")
    math(EXPR timeout "${TIMEOUT} + ${count} * 10")
    add_entry("${file}" "${filter}" ${count} ${timeout})
  endif()
endforeach()
# A pattern that names no test (a renamed or moved test) would quietly put
# the heavy test it meant back among the others.
get_property(used GLOBAL PROPERTY heavy_patterns_used)
foreach(pattern IN LISTS HEAVY)
  if(NOT pattern IN_LIST used)
    message(FATAL_ERROR "ctest_entries.cmake: the heavy test pattern \"${pattern}\" names no test")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
