# Libraries found once for the whole tree.
find_package(Threads REQUIRED)
# Qt Test drives real key and mouse events for the window layer's test hooks.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_package(FluidSynth 2.3 REQUIRED)
find_package(JPEG REQUIRED)
find_package(X11 REQUIRED)
# Read ahead of the first text measurement (platform/ui/FontConfigWarmUp).
find_package(Fontconfig REQUIRED)
# Only the tests and benchmarks need these; a build of the program alone goes without them.
if(BYTETUNE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(BYTETUNE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
