# Reads and checks a package description outside a build, and writes its
# generated files:
#
#   cmake -DORV_PACKAGE=<file> [-DORV_PACKAGE_OUT=<folder>] -P cmake/ReadPackage.cmake
#
# A relative <file> is taken from the source folder. Faults are printed as
# "<file>:<line>: <fault>" and end the script with exit code 1.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED ORV_PACKAGE)
  message(FATAL_ERROR "usage: cmake -DORV_PACKAGE=<file> [-DORV_PACKAGE_OUT=<folder>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Package.cmake")
orv_read_package("${ORV_PACKAGE}")
if(DEFINED ORV_PACKAGE_OUT)
  orv_write_package_files("${ORV_PACKAGE_OUT}")
endif()
message(STATUS "${ORV_PACKAGE_FILE}: ${ORV_PACKAGE_EXE}.exe, ${ORV_PACKAGE_MODEL_COUNT} models")
