# A release build must carry the key its update packages are checked against: without one it
# would refuse every update, and its users would stay on it for good. Developer and test
# builds (RelWithDebInfo, Debug) may go without; the test program brings its own key.
function(zib_require_verify_key build_type key)
  if(build_type STREQUAL "Release" AND key STREQUAL "")
    message(FATAL_ERROR "A Release build needs ZIB_UPDATE_VERIFY_KEY, the minisign public key (base64) "
      "that update packages are signed with: configure with -DZIB_UPDATE_VERIFY_KEY=<key>")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)  # run on its own by the tests
  zib_require_verify_key("${ZIB_BUILD_TYPE}" "${ZIB_UPDATE_VERIFY_KEY}")
endif()
