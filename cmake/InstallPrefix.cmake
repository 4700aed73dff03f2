# The program installs for the user who builds it, so that an install needs no root:
# ~/.local unless another prefix is given (-DCMAKE_INSTALL_PREFIX=/usr, cmake --install --prefix).
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)
