# Configures only the key check, once per case, and compares the outcome.
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/../release_key.cmake")
set(cases
  "Release||fail"
  "Release|RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3|pass"
  "RelWithDebInfo||pass"
  "Debug||pass"
  "||pass")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}|")
  list(GET fields 0 type)
  list(GET fields 1 key)
  list(GET fields 2 expected)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DZIB_BUILD_TYPE=${type}" "-DZIB_UPDATE_VERIFY_KEY=${key}" -P "${check}"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    set(got pass)
  else()
    set(got fail)
    if(NOT err MATCHES "ZIB_UPDATE_VERIFY_KEY")
      message(FATAL_ERROR "build type '${type}': the failure does not name the missing key: ${err}")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "build type '${type}', key '${key}': expected ${expected}, got ${got}")
  endif()
endforeach()
