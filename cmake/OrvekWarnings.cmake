# Every target of the project builds with the same warnings; the tree is kept free of them.
# ORVEK_WERROR turns them into errors: CI builds with it (.ci/run), a local build without,
# so that a newer compiler's new warning never stops ./run.sh.
option(ORVEK_WERROR "Treat compiler warnings as errors" OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wshadow)
  if(ORVEK_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
