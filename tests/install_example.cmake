# The installed library as another project takes it: the build installed
# into a prefix of its own, examples/ configured and built against that
# prefix alone, and its program compared byte for byte with the installed
# amortize on a table of loans. Run by CTest (tests/CMakeLists.txt) with
#   -DBUILD_DIR= -DEXAMPLES= -DWORK= -DGENERATOR= -DCXX_COMPILER=
#   -DBUILD_TYPE= -DCXX_FLAGS=
# and, where the module for Python is built, -DPYTHON= (its interpreter),
# -DPYTHON_DIR= (where it installs, under the prefix) and -DPYTHON_ENV=
# (what the interpreter needs in its environment to load it).
# WORK is removed before and after.
cmake_minimum_required(VERSION 3.25)

set(prefix ${WORK}/prefix)

macro(fail why)
  file(REMOVE_RECURSE ${WORK})
  message(FATAL_ERROR "${why}")
endmacro()

# Runs the command that follows; fails with its output unless it exits 0.
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("${what} failed (${status}):\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Built here too, so that the test can run on a tree configured but not built.
set(targets amortize amortize_library)
if(PYTHON)
  list(APPEND targets _amortize)
endif()
step("building the program and the library"
     ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${targets})
step("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# What the library promises: one archive and the core's headers, flat; no
# front end, whose headers would pull in the command line's words.
foreach(installed bin/amortize share/man/man1/amortize.1 lib/libamortize.a
        include/amortize/report.h include/amortize/request.h include/amortize/loan.h
        include/amortize/messages.h include/amortize/judge_loan.h
        include/amortize/loan_terms.h lib/cmake/amortize/amortizeConfig.cmake
        lib/cmake/amortize/amortizeConfigVersion.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    fail("${installed} is not installed")
  endif()
endforeach()
foreach(front_end command_line.h dialogue.h options.h line_terms.h history_file.h version.h)
  if(EXISTS ${prefix}/include/amortize/${front_end})
    fail("the front end's ${front_end} is installed with the library")
  endif()
endforeach()
file(GLOB archives ${prefix}/lib/*.a)
if(NOT archives STREQUAL "${prefix}/lib/libamortize.a")
  fail("the library is one archive, not: ${archives}")
endif()

# The Python package where the prefix's Python looks, importing from there
# and working a loan as the README's first example does.
if(PYTHON)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${prefix}/${PYTHON_DIR} PYTHONDONTWRITEBYTECODE=1
            ${PYTHON_ENV} ${PYTHON} -c
            "import amortize; print(amortize.__file__); print(amortize.summary(200000, 6.5, 30)['payment'])"
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "${prefix}/${PYTHON_DIR}/amortize/__init__.py\n1264.14\n")
    fail("the installed Python package does not import from the prefix (${status}):\n${out}${err}")
  endif()
endif()

# Position-independent: a shared object takes the whole archive in (GMP is
# left to the object's loader, as a language's module would leave it).
step("linking libamortize.a into a shared object"
     ${CXX_COMPILER} -shared -o ${WORK}/whole.so
     -Wl,--whole-archive ${prefix}/lib/libamortize.a -Wl,--no-whole-archive)

# Held to the warnings the program is held to, with its compiler, build type
# and flags (the sanitizers', under the asan preset, whose runtime the
# archive's objects call).
step("configuring examples/"
     ${CMAKE_COMMAND} -S ${EXAMPLES} -B ${WORK}/build -G ${GENERATOR}
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
     -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
     "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -Wall -Wextra -Wpedantic -Werror")
# The package found must be the one just installed, not one of the machine's.
file(STRINGS ${WORK}/build/CMakeCache.txt found REGEX "^amortize_DIR:")
if(NOT found STREQUAL "amortize_DIR:PATH=${prefix}/lib/cmake/amortize")
  fail("examples/ found another amortize: ${found}")
endif()
step("building examples/" ${CMAKE_COMMAND} --build ${WORK}/build)

# Without GMP where it was found, the package says what is missing.
file(STRINGS ${WORK}/build/CMakeCache.txt gmp_found REGEX "^amortize_GMP")
set(gmp_dirs)
foreach(entry IN LISTS gmp_found)
  string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
  if(IS_DIRECTORY ${path})
    list(APPEND gmp_dirs ${path})
  else()
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND gmp_dirs ${folder})
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLES} -B ${WORK}/without_gmp -G ${GENERATOR}
                -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                "-DCMAKE_IGNORE_PATH=${gmp_dirs}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "amortize needs GMP")
  fail("without GMP, examples/ configures (${status}) or says other: ${err}")
endif()

set(program ${prefix}/bin/amortize)
set(example ${WORK}/build/schedule)

# A plain 30-year loan, a tiny amount, a zero rate, a one-year loan, a rate
# of many digits, a large amount, an amount of zero (a schedule of zeros,
# not a refusal), a rate typed with '%', a signed exponent.
set(accepted
  "200000 6.5 30" "0.01 5 1" "25000 0 5" "1500 6.5 1" "300000 6.125 30"
  "987654321.98 7.25 40" "0 6 30" "1000 6.5% 2" "+1e5 4.5 15")
foreach(loan IN LISTS accepted)
  separate_arguments(figures UNIX_COMMAND "${loan}")
  execute_process(COMMAND ${program} -f csv ${figures} RESULT_VARIABLE program_status
                  OUTPUT_FILE ${WORK}/program.csv ERROR_VARIABLE program_err)
  execute_process(COMMAND ${example} ${figures} RESULT_VARIABLE example_status
                  OUTPUT_FILE ${WORK}/example.csv ERROR_VARIABLE example_err)
  if(NOT program_status EQUAL 0 OR NOT example_status EQUAL 0)
    fail("${loan}: amortize exits ${program_status} (${program_err}), "
         "schedule ${example_status} (${example_err})")
  endif()
  if(NOT program_err STREQUAL "" OR NOT example_err STREQUAL "")
    fail("${loan}: something on standard error: ${program_err}${example_err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/program.csv ${WORK}/example.csv
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    fail("${loan}: schedule writes other bytes than amortize -f csv")
  endif()
endforeach()

# The same bytes could be the same fault: two rows worked by hand. 200,000
# at 6.5 % over 360 months pays 200000 r / (1 - (1 + r)^-360), r = 0.065 / 12,
# = 1264.136; its first month's interest 200000 r = 1083.333, principal
# 180.803. 25,000 at 0 % over 60 months repays 416.67 a month.
set(worked "200000 6.5 30|1,1,1,200000.00,1264.14,1083.33,180.80,199819.20"
           "25000 0 5|1,1,1,25000.00,416.67,0.00,416.67,24583.33")
foreach(case IN LISTS worked)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 loan)
  list(GET parts 1 row)
  separate_arguments(figures UNIX_COMMAND "${loan}")
  execute_process(COMMAND ${example} ${figures} OUTPUT_VARIABLE csv)
  string(REPLACE "\n" ";" lines "${csv}")
  list(GET lines 1 first)
  if(NOT first STREQUAL row)
    fail("${loan}: the first row is ${first}, not ${row} as worked by hand")
  endif()
endforeach()

# Refused by the library, words that are no figures as well as figures that
# make no loan: both exit 1 with nothing written and the library's one line
# under each program's name (a rate whose month takes the whole balance,
# figures past a double's cents, a term too long for its rate; no number, a
# term of no years, a term of years not whole).
set(refused "100000 -1300 30" "1e300 6 30" "100000 6 100000" "abc 6 30" "100000 6 0"
            "100000 6 2.5")
foreach(loan IN LISTS refused)
  separate_arguments(figures UNIX_COMMAND "${loan}")
  execute_process(COMMAND ${program} -f csv ${figures} RESULT_VARIABLE program_status
                  OUTPUT_VARIABLE program_out ERROR_VARIABLE program_err)
  execute_process(COMMAND ${example} ${figures} RESULT_VARIABLE example_status
                  OUTPUT_VARIABLE example_out ERROR_VARIABLE example_err)
  if(NOT program_status EQUAL 1 OR NOT example_status EQUAL 1)
    fail("${loan}: amortize exits ${program_status}, schedule ${example_status}, not 1")
  endif()
  if(NOT program_out STREQUAL "" OR NOT example_out STREQUAL "")
    fail("${loan}: a refused loan writes a schedule")
  endif()
  if(NOT program_err MATCHES "^amortize: [^\n]+\n$" OR NOT example_err MATCHES "^schedule: [^\n]+\n$")
    fail("${loan}: not one line under the program's name: ${program_err}${example_err}")
  endif()
  string(REGEX REPLACE "^schedule: " "amortize: " renamed "${example_err}")
  if(NOT renamed STREQUAL program_err)
    fail("${loan}: schedule says ${example_err} where amortize says ${program_err}")
  endif()
endforeach()

# A full disk is a failure of both, not a schedule cut short that exits 0.
if(EXISTS /dev/full)
  execute_process(COMMAND ${example} 200000 6.5 30 RESULT_VARIABLE status
                  OUTPUT_FILE /dev/full ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "^schedule: write error")
    fail("a full disk: schedule exits ${status}: ${err}")
  endif()
endif()

file(REMOVE_RECURSE ${WORK})
