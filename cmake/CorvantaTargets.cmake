# Helpers that keep the build files short: a library is made of every source
# file in the folders it is given, so adding a file needs no CMake edit.

set(CV_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The test build links Corvanta's libraries as shared objects: a hundred test
# programs then share one copy of the instrumented code instead of each carrying
# its own (tens of gigabytes of disk and most of the link time otherwise).
option(CV_SHARED_LIBS "Link Corvanta's own libraries as shared objects" OFF)
if(CV_SHARED_LIBS)
  set(CV_LIBRARY_KIND SHARED)
else()
  set(CV_LIBRARY_KIND STATIC)
endif()

# Each library compiles its sources a batch at a time (Qt's headers are then
# read once a batch rather than once a file): a clean build on a small
# machine takes about half as long. Switch it off to rebuild single files
# quickly while working on one.
option(CV_UNITY_BUILD "Compile each of Corvanta's libraries in batches of sources" ON)

# A batch hides a file that builds only beside its batch-mates (an include or
# a using-directive one of them brought). The compile check builds every
# source of the libraries outside any batch and links nothing: the libraries
# are object libraries and the programs, tests, benches and tools are left
# out. The precompiled headers stay, as in every build of the project: a
# source that leaves out a header they hold compiles here too.
option(CV_COMPILE_CHECK "Compile each source of Corvanta's libraries outside its batch (with the precompiled headers), without linking" OFF)
if(CV_COMPILE_CHECK)
  set(CV_LIBRARY_KIND OBJECT)
  set(CV_UNITY_BUILD OFF)
endif()

# cv_collect(<out-var> <folder>... ) -- *.cpp/*.h/*.qrc directly in each folder
function(cv_collect out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
         ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.qrc)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# cv_library(<name> FOLDERS <dir>... LIBS <lib>... [PCH <header>...])
function(cv_library name)
  cmake_parse_arguments(A "" "" "FOLDERS;LIBS;PCH" ${ARGN})
  cv_collect(srcs ${A_FOLDERS})
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} ${CV_LIBRARY_KIND} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE ${CV_WARNINGS})
  if(CV_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    # A batch is no file's own: GCC would warn of every class that holds a
    # type from a file's unnamed namespace.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(A_PCH)
    target_precompile_headers(${name} PRIVATE ${A_PCH})
    # Qt's headers need no moc: keep automoc off the precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx
                                PROPERTIES SKIP_AUTOMOC ON)
  endif()
endfunction()
