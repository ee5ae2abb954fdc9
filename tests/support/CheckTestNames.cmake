# Fails when a test executable lists a test whose parameter prints as raw
# bytes: every case table names its cases (tests/support/ParamCase.h).
# -DEXECUTABLES=<list> (separated by '|'); -DEMULATOR=<command> runs them in
# a cross build.
string(REPLACE "|" ";" executables "${EXECUTABLES}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
set(bad "")
foreach(exe ${executables})
  execute_process(COMMAND ${emulator} ${exe} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed (${rc})")
  endif()
  string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" found "${listing}")
  foreach(line ${found})
    string(SUBSTRING "${line}" 0 120 line)
    string(APPEND bad "\n${exe}: ${line}")
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "parameters printed as bytes; give the case a name:${bad}")
endif()
