# make install twice, then make clean, then make uninstall, into a staging directory that already
# holds a file of someone else's: the prefix is left exactly as it was.
set(stage "${WORK_DIR}/uninstall-stage")
set(build "${WORK_DIR}/uninstall-build")

# Into a DESTDIR that is not there yet: every directory install made, up to the root, goes.
file(REMOVE_RECURSE "${stage}")
foreach(step install uninstall)
  execute_process(
    COMMAND make -C ${SOURCE_DIR} ${step} BUILD=${build} DESTDIR=${stage} PREFIX=/opt/tv
    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make ${step} into a new DESTDIR failed (${result}):\n${log}")
  endif()
endforeach()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/*")
if(left)
  message(FATAL_ERROR "uninstall left in a new DESTDIR: ${left}")
endif()
file(REMOVE_RECURSE "${stage}" "${build}")
file(MAKE_DIRECTORY "${stage}/opt/tv/share/man/man1")
file(WRITE "${stage}/opt/tv/share/man/man1/other.1" "someone else's\n")
file(GLOB_RECURSE before LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/*")
foreach(step install install clean uninstall)
  execute_process(
    COMMAND make -C ${SOURCE_DIR} ${step} BUILD=${build} DESTDIR=${stage} PREFIX=/opt/tv
    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make ${step} failed:\n${log}")
  endif()
  if(step STREQUAL "install" AND NOT EXISTS "${stage}/opt/tv/bin/tipview")
    message(FATAL_ERROR "make install put no viewer in place:\n${log}")
  endif()
endforeach()
file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE "${stage}" "${stage}/*")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the prefix is not as it was:\nbefore: ${before}\nafter: ${after}")
endif()
file(REMOVE_RECURSE "${stage}" "${build}")
