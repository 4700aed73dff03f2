# Warnings for every target of the project, in one place.
add_compile_options(-Wall -Wextra)
if(BYTETUNE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
if(BYTETUNE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BYTETUNE_TSAN)
  # Data races between the threads that decode a picture; not with the address sanitizer, which
  # cannot share a build with it. The compiler's __SANITIZE_THREAD__ then makes each function
  # that the processor would choose at load time (target_clones) once, which the sanitizer needs.
  if(BYTETUNE_SANITIZE)
    message(FATAL_ERROR "BYTETUNE_TSAN and BYTETUNE_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(BYTETUNE_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link; the targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
