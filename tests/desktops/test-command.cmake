# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

# How CTest runs one test, for running it by hand with another platform.
#   ctest --test-dir BUILD --show-only=json-v1 > tests.json
#   cmake -DTESTS=tests.json -DNAME=tst_window -DOUT=command.txt -P test-command.cmake
# writes one item a line: "dir=" the working directory, "env=NAME=VALUE" and
# "unset=NAME" in the order CTest applies them, then "arg=" for each word of
# the command.
cmake_minimum_required(VERSION 3.25)

file(READ "${TESTS}" json)
string(JSON count LENGTH "${json}" tests)
set(found -1)
if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${json}" tests ${i} name)
        if(name STREQUAL NAME)
            set(found ${i})
            break()
        endif()
    endforeach()
endif()
if(found EQUAL -1)
    message(FATAL_ERROR "CTest knows no test named ${NAME}")
endif()

set(lines "")
set(args "")
string(JSON words LENGTH "${json}" tests ${found} command)
math(EXPR last "${words} - 1")
foreach(w RANGE ${last})
    string(JSON word GET "${json}" tests ${found} command ${w})
    string(APPEND args "arg=${word}\n")
endforeach()

string(JSON properties LENGTH "${json}" tests ${found} properties)
math(EXPR last "${properties} - 1")
set(environment "")
set(modifications "")
foreach(p RANGE ${last})
    string(JSON property GET "${json}" tests ${found} properties ${p} name)
    if(property STREQUAL "WORKING_DIRECTORY")
        string(JSON dir GET "${json}" tests ${found} properties ${p} value)
        string(APPEND lines "dir=${dir}\n")
    elseif(property STREQUAL "ENVIRONMENT" OR property STREQUAL "ENVIRONMENT_MODIFICATION")
        string(JSON values LENGTH "${json}" tests ${found} properties ${p} value)
        math(EXPR lastValue "${values} - 1")
        foreach(v RANGE ${lastValue})
            string(JSON value GET "${json}" tests ${found} properties ${p} value ${v})
            if(property STREQUAL "ENVIRONMENT")
                string(APPEND environment "env=${value}\n")
            elseif(value MATCHES "^([^=]+)=set:(.*)$")
                string(APPEND modifications "env=${CMAKE_MATCH_1}=${CMAKE_MATCH_2}\n")
            elseif(value MATCHES "^([^=]+)=unset:$")
                string(APPEND modifications "unset=${CMAKE_MATCH_1}\n")
            else()
                message(FATAL_ERROR "${NAME}: cannot apply the environment change ${value}")
            endif()
        endforeach()
    endif()
endforeach()

# CTest sets ENVIRONMENT first, then applies ENVIRONMENT_MODIFICATION.
file(WRITE "${OUT}" "${lines}${environment}${modifications}${args}")
