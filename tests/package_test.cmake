# Builds the Debian package from this build and checks its fields and contents with dpkg-deb.
set(out "${WORK_DIR}/package")
file(REMOVE_RECURSE "${out}")
execute_process(COMMAND cpack -G DEB -B ${out} --config ${BUILD_DIR}/CPackConfig.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${log}")
endif()
file(GLOB deb "${out}/*.deb")
if(NOT deb)
  message(FATAL_ERROR "no package made: ${log}")
endif()
execute_process(COMMAND dpkg-deb -f ${deb} Package Version Maintainer Description Depends
  OUTPUT_VARIABLE fields RESULT_VARIABLE result)
foreach(expected "Package: tipview" "Version: ${VERSION}" "Maintainer: tipview developers"
                 "Description: tip of the day" "Depends: " "libc6" "libtinfo6")
  string(FIND "${fields}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package has no \"${expected}\":\n${fields}")
  endif()
endforeach()
# Both programs carry their own C++ runtime, for a quick start; tiplib links Unicode's data
# from its library, and both link libc and libtinfo as any distribution's programs do: no
# curses at all.
string(FIND "${fields}" "libutf8proc" at)
if(at EQUAL -1)
  message(FATAL_ERROR "tiplib's Unicode library is not a dependency:\n${fields}")
endif()
string(FIND "${fields}" "libstdc++6" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the C++ runtime is named a dependency, not linked in:\n${fields}")
endif()
string(FIND "${fields}" "libncurses" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "curses is named a dependency:\n${fields}")
endif()
execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE contents)
foreach(path ./usr/bin/tipview ./usr/bin/tiplib ./usr/share/man/man1/tipview.1.gz
             ./usr/share/man/man1/tiplib.1.gz ./usr/share/tipview/tips.ran
             ./usr/share/tipview/sample.txt ./usr/share/tipview/shell.txt
             ./usr/share/tipview/terminal.txt ./usr/share/doc/tipview/copyright
             ./usr/share/doc/tipview/changelog.gz
             ./usr/share/bash-completion/completions/tipview
             ./usr/share/bash-completion/completions/tiplib)
  string(FIND "${contents}" "${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not in the package: ${path}\n${contents}")
  endif()
endforeach()
# A distribution's own check: lintian has nothing to say, with no overrides.
find_program(LINTIAN lintian)
if(LINTIAN)
  # Its scratch files go in a folder of the test's own, which goes with the rest.
  file(MAKE_DIRECTORY "${out}/tmp")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${out}/tmp ${LINTIAN} ${deb}
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE lintian_errors)
  string(REGEX REPLACE "[^\n]*running with root privileges[^\n]*\n?" "" lintian_errors
         "${lintian_errors}")
  if(NOT result EQUAL 0 OR NOT said STREQUAL "" OR NOT lintian_errors STREQUAL "")
    message(FATAL_ERROR "lintian on the package:\n${said}${lintian_errors}")
  endif()
endif()
file(REMOVE_RECURSE "${out}")
