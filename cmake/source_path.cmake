# SPDX-License-Identifier: MIT
# Refuses at once a source or build folder whose path holds a character
# that the build's tools cannot take: the resource compiler runs the
# preprocessor through the shell, which reads ' " ` $ & ( ) | < > \ * ? in
# a path as its own syntax; CMake splits its lists at ; and does not split
# a list of paths that hold an unmatched [ or ] (the object files of a
# target are one). Spaces, non-ASCII letters and brackets that pair up, as
# in "build [old]", are taken. Included before project(), so that no
# compiler check runs first.
set(corvanta_refused_characters "'\"`$&();|<>\\*?")
string(LENGTH "${corvanta_refused_characters}" corvanta_count)
math(EXPR corvanta_last "${corvanta_count} - 1")
foreach(corvanta_folder IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
  # Each [ closed by a ] before the next [, and no ] left over.
  string(REGEX REPLACE "\\[[^][]*\\]" "" corvanta_unpaired "${corvanta_folder}")
  foreach(corvanta_bracket IN ITEMS "[" "]")
    string(FIND "${corvanta_unpaired}" "${corvanta_bracket}" corvanta_at)
    if(NOT corvanta_at EQUAL -1)
      message(FATAL_ERROR "The path '${corvanta_folder}' holds the character ${corvanta_bracket} without its pair, "
                          "which the build cannot take (CMake does not split a list of paths that hold one). "
                          "Clone the repository into a folder whose brackets pair up, or that has none")
    endif()
  endforeach()
  foreach(corvanta_index RANGE ${corvanta_last})
    string(SUBSTRING "${corvanta_refused_characters}" ${corvanta_index} 1 corvanta_character)
    string(FIND "${corvanta_folder}" "${corvanta_character}" corvanta_at)
    if(NOT corvanta_at EQUAL -1)
      message(FATAL_ERROR "The path '${corvanta_folder}' holds the character ${corvanta_character}, which the build "
                          "cannot take (the resource compiler passes paths through the shell, and CMake splits "
                          "lists at ;). Clone the repository into a folder whose path holds none of "
                          "${corvanta_refused_characters}")
    endif()
  endforeach()
endforeach()
