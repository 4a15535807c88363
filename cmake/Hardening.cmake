# Debian's hardening flags (fortify, stack protector, format checks, RELRO,
# bind-now; PIE is the compiler's default there) for every program and
# library, as dpkg-buildflags gives them, and the two that later dpkg
# versions add to hardening=+all (stack clash protection, control-flow
# protection). The control-flow mark of a program stays off on Debian 12 all
# the same: its C start-up files lack it, and the linker keeps the mark only
# when every object has it. Optimisation and debug flags stay
# those of the build type; the file-prefix map is left out so that build
# folders of one tree share compiled objects.
option(TREMLIN_HARDENING "Build with the flags of dpkg-buildflags (hardening=+all)" ON)
find_program(TREMLIN_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TREMLIN_HARDENING OR NOT TREMLIN_DPKG_BUILDFLAGS)
  return()
endif()

function(tremlin_buildflags variable result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${TREMLIN_DPKG_BUILDFLAGS} --get ${variable}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

tremlin_buildflags(CPPFLAGS tremlin_cppflags)
tremlin_buildflags(CXXFLAGS tremlin_cxxflags)
tremlin_buildflags(LDFLAGS tremlin_ldflags)
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TREMLIN_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported} AND NOT flag IN_LIST tremlin_cxxflags)
    list(APPEND tremlin_cxxflags ${flag})
  endif()
endforeach()
add_compile_options(${tremlin_cppflags} ${tremlin_cxxflags})
add_link_options(${tremlin_ldflags})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
