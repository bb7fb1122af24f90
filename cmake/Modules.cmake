option(NS_ASSERTS "Check NS_ASSERT invariants (engine/core/Assert.h)" OFF)

# Warnings are errors in our own code only; library headers are included as system headers.
function(ns_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false overlaps inside libstdc++ at -O3
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(NS_ASSERTS)
    target_compile_definitions(${target} PRIVATE NS_ASSERTS=1)
  endif()
  if(NS_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(NS_FUZZ)
    # Coverage for the fuzzer in every module; the fuzz targets themselves link the fuzzer's main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# One static library from every .cpp below a folder. A folder without sources yet becomes an
# interface library, so that later work only has to add files.
#   LIBS          what the module's headers use: whoever links the module gets these too
#   PRIVATE_LIBS  what only its .cpp files use (the third-party libraries, mostly), kept out of the
#                 include path of everything above
#   EXCLUDE       folders below `dir` that are modules of their own
#
# A module sees the headers of its own folder and of the modules it links, and nothing else of the
# tree: build/<preset>/layers/<module>/ holds links to exactly those folders and is the module's
# include path. An include that runs against the link order (engine/scene including engine/content,
# game/base including game/core) fails to compile with "No such file", though the file is there.
# Tests, benchmarks and tools are no modules: they keep the whole tree on their include path.
function(ns_module name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    foreach(source IN LISTS sources)
      string(FIND "${source}" "${CMAKE_SOURCE_DIR}/${excluded}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources "${source}")
      endif()
    endforeach()
  endforeach()

  # The folders the module's users see through it, and the ones it sees itself.
  set(public_folders ${dir})
  foreach(lib IN LISTS ARG_LIBS)
    get_property(below GLOBAL PROPERTY NS_MODULE_FOLDERS_${lib})
    list(APPEND public_folders ${below})
  endforeach()
  set(own_folders ${public_folders})
  foreach(lib IN LISTS ARG_PRIVATE_LIBS)
    get_property(below GLOBAL PROPERTY NS_MODULE_FOLDERS_${lib})
    list(APPEND own_folders ${below})
  endforeach()
  list(REMOVE_DUPLICATES public_folders)
  set_property(GLOBAL PROPERTY NS_MODULE_FOLDERS_${name} ${public_folders})
  set(layer ${CMAKE_BINARY_DIR}/layers/${name})
  ns_lay_folders(${layer} ${own_folders})

  # Users that are modules see the tree through their own layer; everything else gets the whole tree.
  set(tree_for_others $<$<NOT:$<BOOL:$<TARGET_PROPERTY:NS_MODULE>>>:${CMAKE_SOURCE_DIR}>)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PRIVATE ${layer} INTERFACE ${tree_for_others})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    ns_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${tree_for_others})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES NS_MODULE ON NS_LAYER ${layer})
endfunction()

# Fills a layer folder with links to the given source folders; a folder inside another one listed is
# reached through that one. Made afresh at every configure, so a dropped link leaves no stale path.
function(ns_lay_folders layer)
  set(folders ${ARGN})
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  # Removes the links only: CMake does not follow them into the sources.
  file(REMOVE_RECURSE ${layer})
  set(laid "")
  foreach(folder IN LISTS folders)
    set(covered FALSE)
    foreach(outer IN LISTS laid)
      string(FIND "${folder}/" "${outer}/" at)
      if(at EQUAL 0)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered)
      get_filename_component(parent ${layer}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${layer}/${folder} SYMBOLIC)
      list(APPEND laid ${folder})
    endif()
  endforeach()
endfunction()

# Headers that sit on the compiler's own search path (/usr/include) but that the given modules must
# not include: each gets a stand-in that stops the compile with a message, found before the real one.
# The other spellings of these libraries' headers (<SDL.h>, <btBulletDynamicsCommon.h>, <Recast.h>)
# need an include path these modules do not have, so they fail without a stand-in.
function(ns_wall_off)
  cmake_parse_arguments(ARG "" "REASON" "TARGETS;HEADERS" ${ARGN})
  set(walls ${CMAKE_BINARY_DIR}/walls)
  foreach(header IN LISTS ARG_HEADERS)
    file(CONFIGURE OUTPUT ${walls}/${header}
         CONTENT "#error \"<${header}>: ${ARG_REASON}\"\n" @ONLY)
  endforeach()
  foreach(target IN LISTS ARG_TARGETS)
    target_include_directories(${target} BEFORE PRIVATE ${walls})
    set_property(TARGET ${target} APPEND PROPERTY NS_WALLED_HEADERS ${ARG_HEADERS})
  endforeach()
endfunction()

# How a test executable is built. In an optimised build the tests' own code is compiled without
# optimisation: what they test (the engine, the game, the program) is the optimised libraries and
# binary, and the tests' glue at -O3 cost almost half of that build's compile time. And they link as
# plain (not position-independent) executables: every test is a process of its own, and a
# position-independent test binary spends a third of a second at each start relocating its data.
function(ns_test_build target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# One test executable from every .cpp below a tests/ folder, registered with CTest; a test's label says
# in which of ./test's builds it runs (the rule is written once, in ./test's header):
#   LIBS         what the tests link
#   HEAVY        its tests drive the real game: they carry `heavy` and run once, in the sanitizer build
#   EVERY_BUILD  gtest filter: tests of a HEAVY executable that carry no label and run in every build,
#                since what they check differs between builds (a trace per compiler, a frame's allocations)
#   RELEASE      gtest filter: tests that carry `release` and run in the optimised build only, being too
#                slow under the sanitizers
function(ns_test name dir)
  cmake_parse_arguments(ARG "HEAVY" "EVERY_BUILD;RELEASE" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  ns_warnings(${name})
  ns_test_build(${name})
  target_compile_definitions(${name} PRIVATE NS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             NS_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                             NS_GAME_BINARY="$<TARGET_FILE:nightshift>")
  # One discovery for each group with a filter of its own (the filters are disjoint), and one for the
  # rest. CTest takes a test without labels as running everywhere.
  set(set_apart "")
  foreach(group EVERY_BUILD RELEASE)
    if(ARG_${group})
      set(label "")
      if(group STREQUAL "RELEASE")
        # Long by nature (that is why they are here): CTest starts them first, so that on a fresh
        # clone, with no times of an earlier run to go by, none is left running alone at the end.
        set(label LABELS release COST 100)
      endif()
      gtest_discover_tests(${name} TEST_FILTER "${ARG_${group}}" DISCOVERY_TIMEOUT 60
                           PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" ${label})
      list(APPEND set_apart ${ARG_${group}})
    endif()
  endforeach()
  set(rest "")
  if(set_apart)
    list(JOIN set_apart ":" negative)
    set(rest TEST_FILTER "-${negative}")
  endif()
  set(label "")
  if(ARG_HEAVY)
    set(label LABELS heavy)
  endif()
  gtest_discover_tests(${name} ${rest} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" ${label})
endfunction()
