# pxq_runtime_dependencies(FILE VAR): the libraries that the dynamic loader loads with FILE (a
# program, plug-in or library), found through their run paths as the loader finds them, as full
# paths in VAR. Fails when one of them cannot be found. For scripts run with cmake -P.
function(pxq_runtime_dependencies file var)
  file(GET_RUNTIME_DEPENDENCIES LIBRARIES ${file}
       RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
  if(unresolved)
    message(FATAL_ERROR "${file} needs libraries that are not found: ${unresolved}")
  endif()
  set(${var} ${resolved} PARENT_SCOPE)
endfunction()
