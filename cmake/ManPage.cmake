# cmake -DPROGRAM=path -DNAME=name -DOUT=file -P ManPage.cmake
# Writes a man page from a program's own --help and --version texts: the
# usage line is the synopsis, the first sentence after it the name line, a
# line such as "Options:" a section, the rest kept as the program says it.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

# roff: backslashes first, then dashes, then lines that would read as requests.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
# Characters that CMake lists treat as their own stand in for themselves
# until the page is written.
string(REPLACE ";" "@KX_SEMI@" help "${help}")
string(REPLACE "[" "@KX_OPEN@" help "${help}")
string(REPLACE "]" "@KX_CLOSE@" help "${help}")
# An empty list element would be lost: blank lines get a mark of their own.
string(REPLACE "\n\n" "\n@KX_BLANK@\n" help "${help}")
string(REPLACE "\n\n" "\n@KX_BLANK@\n" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

list(POP_FRONT lines usage)
string(REGEX REPLACE "^usage: *" "" usage "${usage}")
list(GET lines 0 next)
if(next STREQUAL "@KX_BLANK@")
  list(POP_FRONT lines)
endif()
set(first "")
set(body "")
set(state before)  # before, in, after the first paragraph
foreach(line IN LISTS lines)
  if(line STREQUAL "@KX_BLANK@")
    set(line "")
  endif()
  if(state STREQUAL "before" AND NOT line STREQUAL "")
    set(state in)
  endif()
  if(state STREQUAL "in")
    if(line STREQUAL "")
      set(state after)
    else()
      string(APPEND first " ${line}")
    endif()
  endif()
  if(line MATCHES "^([A-Z][A-Za-z ]*):$")
    string(TOUPPER "${CMAKE_MATCH_1}" title)
    string(APPEND body ".fi\n.SH ${title}\n.nf\n")
  else()
    string(APPEND body "${line}\n")
  endif()
endforeach()
# The first sentence: up to the first full stop that ends a word.
string(STRIP "${first}" summary)
string(FIND "${summary}. " ". " stop)
string(SUBSTRING "${summary}" 0 ${stop} summary)
string(TOUPPER "${NAME}" upper)
set(page
".TH ${upper} 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
${NAME} \\- ${summary}
.SH SYNOPSIS
.B ${usage}
.SH DESCRIPTION
.nf
${body}.fi
")
string(REPLACE "@KX_SEMI@" ";" page "${page}")
string(REPLACE "@KX_OPEN@" "[" page "${page}")
string(REPLACE "@KX_CLOSE@" "]" page "${page}")
file(WRITE ${OUT}.part "${page}")
file(RENAME ${OUT}.part ${OUT})
