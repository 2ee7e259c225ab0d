# Every include of every product file against the layering, kept here as one table: a folder
# may include its own headers and those of the folders its row names, and nothing else, so
# that calls go one way. Run as `cmake -DSOURCE_DIR=... -P layering_test.cmake`.
cmake_minimum_required(VERSION 3.20)
set(MAY_INCLUDE
  "cp437:"
  "tip_types:"
  "stops:"
  "files:cp437 stops"
  "process:cp437 files stops"
  "screen:cp437 stops"
  "terminal:cp437 files process screen stops"
  "data:cp437 files stops tip_types"
  "present:cp437 screen tip_types"
  "flow:cp437 data files present process screen stops tip_types"
  "tip_text:cp437 files present process tip_types"
  "tiplib:cp437 data files present process stops tip_text tip_types"
  "tipview:cp437 flow present process stops terminal")

set(FOLDERS "")
foreach(row ${MAY_INCLUDE})
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  list(APPEND FOLDERS ${folder})
  set(ALLOWED_${folder} "")
  list(LENGTH parts count)
  if(count GREATER 1)
    list(GET parts 1 allowed)
    string(REPLACE " " ";" ALLOWED_${folder} "${allowed}")
  endif()
endforeach()

# Which folder each header belongs to; those made at build time by the folder that makes them.
set(GENERATED_non_printing_table.h cp437)
set(GENERATED_version.h present)
set(PRODUCT_FILES "")
foreach(folder ${FOLDERS})
  file(GLOB headers RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.h.in)
  foreach(header ${headers})
    string(REGEX REPLACE "\\.in$" "" header "${header}")
    if(DEFINED HOME_${header})
      message(SEND_ERROR "${header} stands in both ${HOME_${header}}/ and ${folder}/")
    endif()
    set(HOME_${header} ${folder})
  endforeach()
  file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
       ${SOURCE_DIR}/${folder}/*.h.in)
  list(APPEND PRODUCT_FILES ${files})
endforeach()
foreach(header non_printing_table.h version.h)
  set(HOME_${header} ${GENERATED_${header}})
endforeach()

set(FAULTS 0)
foreach(path ${PRODUCT_FILES})
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
  string(REGEX MATCH "^[^/]+" folder "${relative}")
  file(STRINGS ${path} lines REGEX "^#include \"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT DEFINED HOME_${included})
      message(SEND_ERROR "${relative} includes ${included}, which no product folder holds")
      math(EXPR FAULTS "${FAULTS} + 1")
      continue()
    endif()
    set(home ${HOME_${included}})
    if(NOT home STREQUAL folder AND NOT home IN_LIST ALLOWED_${folder})
      message(SEND_ERROR
              "${relative} includes ${included} from ${home}/, which ${folder}/ may not include")
      math(EXPR FAULTS "${FAULTS} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH PRODUCT_FILES checked)
if(FAULTS EQUAL 0)
  message(STATUS "the includes of ${checked} product files keep to the layering")
endif()
