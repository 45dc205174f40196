# The layering check on the small tree in layering/ (low below high): the tree
# as it is passes; a copy with bodies planted above their headers fails with
# exactly those bodies, and passes once their headers are allowed; a body in a
# tree above of a class of the tree below fails.
#   cmake -DCHECK=<kvnFolderLayering.cmake> -DFIXTURE=<layering folder> -DWORK=<scratch folder> -P kvnFolderLayeringTests.cmake
set(failures "")

# run_check(<name> pass|fail [FAULTS <the faults it must list, and only those>...] ARGS <check arguments...>)
function(run_check name expected)
  cmake_parse_arguments(A "" "" "FAULTS;ARGS" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} ${A_ARGS} -P ${CHECK} RESULT_VARIABLE code OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  # The check's message indents each fault.
  string(REGEX MATCHALL "\n +[^ \n][^\n]* \\([^)\n]*\\) (defines|includes) " faults "${out}")
  list(LENGTH faults count)
  list(LENGTH A_FAULTS wanted)
  set(wrong "")
  if(expected STREQUAL "pass" AND NOT code EQUAL 0)
    set(wrong "failed")
  elseif(expected STREQUAL "fail" AND code EQUAL 0)
    set(wrong "passed")
  elseif(NOT count EQUAL wanted)
    set(wrong "gave ${count} faults, not ${wanted}")
  endif()
  foreach(fault ${A_FAULTS})
    string(FIND "${out}" "${fault}" at)
    if(at EQUAL -1)
      set(wrong "${wrong} missed \"${fault}\"")
    endif()
  endforeach()
  if(wrong)
    set(failures "${failures}\n${name}: ${wrong}\n${out}" PARENT_SCOPE)
  endif()
endfunction()

run_check(clean pass ARGS -DROOT=${FIXTURE} -DORDER=low,high)

# The same tree with bodies of the lower folder's classes in the upper one.
set(planted ${WORK}/planted)
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/low ${FIXTURE}/high DESTINATION ${planted})
file(WRITE ${planted}/high/kvnLowShapeMore.cpp [=[
#include "kvnLowShape.h"
#include "kvnLowCommands.h"

double kvnLowShape::perimeter() const
{
  return 4.0;
}

template <class T>
kvnLowShape::Part::Part(const T& other) : size(other.size) {}

void kvnLowDrawCommand::undo() {}
]=])
set(bodies
  "high/kvnLowShapeMore.cpp (high) defines kvnLowShape::perimeter, declared in kvnLowShape.h (low)"
  "high/kvnLowShapeMore.cpp (high) defines kvnLowShape::Part::Part, declared in kvnLowShape.h (low)"
  "high/kvnLowShapeMore.cpp (high) defines kvnLowDrawCommand::undo, declared in kvnLowCommands.h (low)")
run_check(planted fail FAULTS ${bodies} ARGS -DROOT=${planted} -DORDER=low,high)
run_check(planted-allowed pass ARGS -DROOT=${planted} -DORDER=low,high
  -DALLOW_BODIES=kvnLowShape.h,kvnLowCommands.h)
# Side by side is no excuse: the body belongs in its class's folder.
run_check(planted-side-by-side fail FAULTS ${bodies} ARGS -DROOT=${planted} -DORDER=low+high)

# A module above the tree defining a member of the tree's class.
file(WRITE ${WORK}/above/site/kvnSitePlan.cpp [=[
#include "kvnLowShape.h"

int kvnLowShape::count()
{
  return 2;
}
]=])
run_check(lower fail FAULTS "site/kvnSitePlan.cpp (site) defines kvnLowShape::count, declared in kvnLowShape.h (../layering)"
  ARGS -DROOT=${WORK}/above -DORDER=site -DLOWER=${FIXTURE})
run_check(lower-unnamed pass ARGS -DROOT=${WORK}/above -DORDER=site)

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "layering check cases that went wrong:${failures}")
endif()
message(STATUS "every layering case as expected")
