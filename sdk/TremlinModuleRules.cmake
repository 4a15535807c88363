# The rules every module library follows, in this tree and for module
# authors (the installed package includes this file).
#
# tremlin_module_rules(TARGET MAP_FILE)
# Nothing of a module library may bind to a host's symbol of the same name,
# and nothing may pin the library in memory: hidden visibility, no unique
# symbols, and a version script that lets only the entry points out. The
# script alone decides what leaves; --exclude-libs would also hide the
# interface version that the module SDK adds.
function(tremlin_module_rules target map)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
endfunction()
