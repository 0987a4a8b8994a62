# Every target of ours compiles with the same strict warnings.
function(taperix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
