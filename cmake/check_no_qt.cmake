# Fails when LIBRARY, or any library loaded with it, is a Qt library: a report plug-in loads into
# hosts that have no Qt (its forms reach a window only through the host's view of the shared UI
# model). Usage: cmake -DLIBRARY=<file> -P check_no_qt.cmake
include(${CMAKE_CURRENT_LIST_DIR}/runtime_dependencies.cmake)
pxq_runtime_dependencies(${LIBRARY} libraries)
set(qt)
foreach(library IN LISTS libraries)
  get_filename_component(name ${library} NAME)
  if(name MATCHES "^libQt")
    list(APPEND qt ${name})
  endif()
endforeach()
if(qt)
  message(FATAL_ERROR "${LIBRARY} needs Qt: ${qt}")
endif()
list(LENGTH libraries count)
message(STATUS "${LIBRARY} needs no Qt (${count} libraries loaded with it)")
