# Warnings for every target of the project, in one place.
add_compile_options(-Wall -Wextra)
if(BYTETUNE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
if(BYTETUNE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BYTETUNE_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link; the targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
