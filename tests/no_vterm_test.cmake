# The programs build on a machine without libvterm-dev: with its pkg-config file hidden, the
# product configures, and only the tests ask for it.
set(pc "${WORK_DIR}/pkgconfig-without-vterm")
file(REMOVE_RECURSE "${pc}" "${WORK_DIR}/no-vterm")
file(MAKE_DIRECTORY "${pc}")
foreach(name ncursesw tinfo libutf8proc)
  execute_process(COMMAND pkg-config --variable pcfiledir ${name} OUTPUT_VARIABLE dir
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(EXISTS "${dir}/${name}.pc")
    file(COPY "${dir}/${name}.pc" DESTINATION "${pc}")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc} PKG_CONFIG_PATH=
          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/no-vterm -DTIPVIEW_TESTS=OFF
  RESULT_VARIABLE product OUTPUT_QUIET ERROR_VARIABLE product_log)
if(NOT product EQUAL 0)
  message(FATAL_ERROR "the product needs more than curses:\n${product_log}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc} PKG_CONFIG_PATH=
          ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/no-vterm -DTIPVIEW_TESTS=ON
  RESULT_VARIABLE tests OUTPUT_VARIABLE tests_log ERROR_VARIABLE tests_log)
string(FIND "${tests_log}" "vterm" named)
if(tests EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "hiding libvterm did not take: the tests configured without it")
endif()
file(REMOVE_RECURSE "${pc}" "${WORK_DIR}/no-vterm")
