# Installs the build into a staging directory, as `make install DESTDIR=...` does, and checks
# that every file lands where it belongs.
set(stage "${WORK_DIR}/stage")
file(REMOVE_RECURSE "${stage}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /opt/tv
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(path
    bin/tipview bin/tiplib
    share/man/man1/tipview.1.gz share/man/man1/tiplib.1.gz
    share/tipview/tips.ran share/tipview/sample.txt share/tipview/shell.txt share/tipview/git.txt
    share/tipview/system.txt
    share/doc/tipview/copyright share/doc/tipview/changelog.gz
    share/bash-completion/completions/tipview share/bash-completion/completions/tiplib)
  if(NOT EXISTS "${stage}/opt/tv/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(program tipview tiplib)
  if(NOT IS_DIRECTORY "${stage}/opt/tv/bin" OR NOT EXISTS "${stage}/opt/tv/bin/${program}")
    message(FATAL_ERROR "${program} missing")
  endif()
  execute_process(COMMAND test -x "${stage}/opt/tv/bin/${program}" RESULT_VARIABLE not_executable)
  if(NOT not_executable EQUAL 0)
    message(FATAL_ERROR "${program} is not executable")
  endif()
endforeach()
file(SIZE "${stage}/opt/tv/share/tipview/tips.ran" size)
math(EXPR remainder "${size} % 648")
if(size LESS 25920 OR NOT remainder EQUAL 0)
  message(FATAL_ERROR "the sample library is not at least 40 whole records: ${size} bytes")
endif()
file(REMOVE_RECURSE "${stage}")
