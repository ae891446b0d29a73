# Run with cmake -P at every build: writes OUT, a C++ source holding VERSION and the commit the build
# comes from, rewriting it only when that text changes. A tree without git (or without its history)
# still builds: the commit then reads SC_COMMIT when given, else "unknown".
set(commit "${SC_COMMIT}")
if(NOT commit AND GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    set(commit "")
  else()
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff --quiet HEAD -- RESULT_VARIABLE changed ERROR_QUIET)
    if(changed)
      string(APPEND commit "-modified")
    endif()
  endif()
endif()
if(NOT commit)
  set(commit "unknown")
endif()
file(CONFIGURE OUTPUT ${OUT} @ONLY CONTENT [[
#include "app/Version.h"

const char* const kGameVersion = "@VERSION@";
const char* const kGameCommit = "@commit@";
]])
