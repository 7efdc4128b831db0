# amortize::amortize, the library of amortize's layers below its front ends
# (libamortize.a, its headers in include/amortize).
#
# The archive needs GMP's C++ and C libraries at link time. Debian's
# libgmp-dev ships no CMake package, so they are found here, on the machine
# that links. Its shared libraries, where the program links GMP's archives:
# Debian's libgmp.a is not position-independent, and a shared object that
# links libamortize.a could not take it in.
find_path(amortize_GMP_INCLUDE_DIR gmpxx.h)
find_library(amortize_GMPXX_LIBRARY NAMES gmpxx)
find_library(amortize_GMP_LIBRARY NAMES gmp)
if(NOT amortize_GMP_INCLUDE_DIR OR NOT amortize_GMPXX_LIBRARY OR NOT amortize_GMP_LIBRARY)
  set(amortize_FOUND FALSE)
  set(amortize_NOT_FOUND_MESSAGE
      "amortize needs GMP with its C++ classes (gmpxx.h, libgmpxx and libgmp), which were not found: install them (on Debian, apt-get install libgmp-dev) or give their folder in CMAKE_PREFIX_PATH")
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/amortizeTargets.cmake")
# gmpxx before gmp: a static link resolves left to right.
set_property(TARGET amortize::amortize APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             "${amortize_GMPXX_LIBRARY}" "${amortize_GMP_LIBRARY}")
