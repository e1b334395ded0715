# Hardening as Debian builds its packages: the stack protector, stack clash and control-flow
# protection, format strings that are not literals refused, _FORTIFY_SOURCE=2 when optimising at
# -O2 or above, position-independent code, and relocations made read-only and bound at start.
# The flags go in front of CMAKE_<LANG>_FLAGS and the linker flags, which CMake fills from the
# packager's CFLAGS, CXXFLAGS and LDFLAGS, so that a packager's own flag comes later on the
# command line and wins.
option(KAVO_HARDENING "Build with the hardening flags that Debian uses" ON)
if(NOT KAVO_HARDENING)
  return()
endif()

include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Position-independent executables: -fPIE for every object, -pie for every program.
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# A compiler flag for both languages, in front of the packager's flags, when the compilers take it
# (-fcf-protection exists on x86 only).
function(kavo_harden_compile flag)
  string(MAKE_C_IDENTIFIER "kavo_c_has${flag}" c_ok)
  string(MAKE_C_IDENTIFIER "kavo_cxx_has${flag}" cxx_ok)
  check_c_compiler_flag("${flag}" ${c_ok})
  check_cxx_compiler_flag("${flag}" ${cxx_ok})
  if(${c_ok})
    set(CMAKE_C_FLAGS "${flag} ${CMAKE_C_FLAGS}" PARENT_SCOPE)
  endif()
  if(${cxx_ok})
    set(CMAKE_CXX_FLAGS "${flag} ${CMAKE_CXX_FLAGS}" PARENT_SCOPE)
  endif()
endfunction()

# Control-flow protection marks every object of the program for IBT and SHSTK; the linker marks
# the program only when every file it links is marked, the C library's start files included
# (Scrt1.o, crti.o, crtn.o). Debian 12's are not, so there the program carries no such property;
# tests/package/package_test.sh checks that it carries it exactly when they do.
kavo_harden_compile(-fcf-protection)
kavo_harden_compile(-fstack-clash-protection)
kavo_harden_compile(-fstack-protector-strong)
# -Werror=format-security needs -Wformat beside it, also in the configure checks.
kavo_harden_compile(-Wformat)
set(CMAKE_REQUIRED_FLAGS -Wformat)
kavo_harden_compile(-Werror=format-security)
unset(CMAKE_REQUIRED_FLAGS)

# _FORTIFY_SOURCE=2 needs the optimiser: only when the last -O of the flags in effect is -O2 or
# above (-O3, -Ofast, -Os), and never when the packager sets or unsets it, nor under the
# sanitizers, which check the same calls their own way.
string(TOUPPER "${CMAKE_BUILD_TYPE}" kavo_build_type)
set(kavo_flags_in_effect "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kavo_build_type}}")
string(REGEX MATCHALL "(^| )-O[^ ]*" kavo_optimise_flags "${kavo_flags_in_effect}")
list(POP_BACK kavo_optimise_flags kavo_optimise)
string(STRIP "${kavo_optimise}" kavo_optimise)
if(kavo_optimise MATCHES "^-O([2-9]|fast|s)$"
   AND NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE"
   AND NOT KAVO_SANITIZE)
  set(CMAKE_C_FLAGS "-D_FORTIFY_SOURCE=2 ${CMAKE_C_FLAGS}")
  set(CMAKE_CXX_FLAGS "-D_FORTIFY_SOURCE=2 ${CMAKE_CXX_FLAGS}")
endif()

# Relocations read-only after start (RELRO), every symbol bound at start (BIND_NOW).
check_linker_flag(C "-Wl,-z,relro,-z,now" kavo_links_relro_now)
if(kavo_links_relro_now)
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS "-Wl,-z,relro,-z,now ${CMAKE_${kind}_LINKER_FLAGS}")
  endforeach()
endif()
