# Installs the build into a fresh prefix, expects every installed file in its place, and runs
# the installed checker on the installed sample data, which must pass.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/createst bin/creacheck bin/cp866term share/createst/creastat.txt
             share/createst/creaques.txt share/man/man1/createst.1 share/man/man1/creacheck.1
             share/man/man1/cp866term.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/creacheck" "${PREFIX}/share/createst"
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "^creacheck: [^\n]*: no problems found\n$")
  message(FATAL_ERROR "the installed sample data does not pass: ${status}\n${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
