# Helpers shared by the source and test folders.

# The engine libraries from lowest to highest, by their folder under src/. A
# library links and includes only libraries before it; where a lower one must
# call up, it declares an interface or hook that the higher one fills in.
# (render stands below animation here, the reverse of the design's order:
# animation poses place cameras, and render needs nothing of animation.)
set(SOLIDARIUM_LAYERS
    core geometry scene materials extrusion text/fonts text simulation render animation services
    formats document)

# The Win32 libraries, above every engine library, from lowest to highest by
# their folder under src/; they may include any engine header. The
# application (src/app) stands above them all.
set(SOLIDARIUM_WIN32_LAYERS
    toolkit gl ui/controls ui/animation ui/views ui/editors ui/output ui/panels)
set(SOLIDARIUM_ALL_LAYERS ${SOLIDARIUM_LAYERS} ${SOLIDARIUM_WIN32_LAYERS})

# The place in SOLIDARIUM_ALL_LAYERS of the folder a path under src/ lies in
# (the longest layer folder it starts with), or -1.
function(solidarium_layer_of path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(layer ${SOLIDARIUM_ALL_LAYERS})
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}/" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Stops the configuration when the library's folder is not in the order, or
# the library links or includes a library that is not below it.
function(solidarium_check_layering name folder files)
  list(FIND SOLIDARIUM_ALL_LAYERS ${folder} own)
  if(own EQUAL -1)
    message(FATAL_ERROR "Library ${name} (src/${folder}) has no place in SOLIDARIUM_ALL_LAYERS.")
  endif()
  set_property(GLOBAL PROPERTY solidarium_layer_${name} ${own})
  foreach(dep ${ARGN})
    get_property(level GLOBAL PROPERTY solidarium_layer_${dep})
    if(level STREQUAL "" OR NOT level LESS own)
      message(FATAL_ERROR "Library ${name} links ${dep}, which is not a library below it.")
    endif()
  endforeach()
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_/]+)/[^/]*\".*" "\\1" included "${line}")
      solidarium_layer_of(${included} level)
      if(level EQUAL own)
        continue()
      endif()
      if(level EQUAL -1 OR NOT level LESS own)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${where} (library ${name}) includes ${line}: not below ${name}.")
      endif()
    endforeach()
  endforeach()
endfunction()

# Stops the configuration when a topic subfolder of a library includes a topic
# subfolder named after it in TOPICS (lowest first), or the library has a
# topic subfolder that TOPICS leaves out. Files at the library's top may
# include any topic.
function(solidarium_check_topics name folder files)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    get_filename_component(topic ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT EXISTS ${entry}/CMakeLists.txt)
      list(FIND ARGN ${topic} place)
      if(place EQUAL -1)
        message(FATAL_ERROR "Library ${name}: topic folder src/${folder}/${topic} is not in its TOPICS.")
      endif()
    endif()
  endforeach()
  foreach(file ${files})
    file(RELATIVE_PATH inside ${CMAKE_CURRENT_SOURCE_DIR} ${file})
    if(NOT inside MATCHES "/")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" topic "${inside}")
    list(FIND ARGN ${topic} own)
    file(STRINGS ${file} includes REGEX "^#include \"${folder}/[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"${folder}/([a-z_]+)/.*" "\\1" included "${line}")
      list(FIND ARGN ${included} level)
      if(level GREATER own)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${where} includes ${line}: topic ${included} is above ${topic}.")
      endif()
    endforeach()
  endforeach()
endfunction()

# solidarium_engine_library(name [DEPENDS lib...] [TOPICS folder...])
# One portable library per source folder: every .cpp in the folder and in its
# topic subfolders, leaving out subfolders that are libraries of their own
# (they hold a CMakeLists.txt). TOPICS names the topic subfolders lowest
# first: each includes only those before it. A folder without sources yet
# gives an interface library.
function(solidarium_engine_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TOPICS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE nested ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${nested})
    get_filename_component(sub ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${sub}/")
    list(FILTER headers EXCLUDE REGEX "^${sub}/")
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  solidarium_check_layering(${name} ${folder} "${sources};${headers}" ${ARG_DEPENDS})
  solidarium_check_topics(${name} ${folder} "${sources};${headers}" ${ARG_TOPICS})
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} OpenMP::OpenMP_CXX)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} OpenMP::OpenMP_CXX)
endfunction()

# solidarium_engine_tests(name LIBS lib... [TOPICS folder...])
# One GoogleTest executable per test folder: every *_test.cpp in the folder
# and in its topic subfolders, which mirror the topic subfolders of the
# library's source folder.
function(solidarium_engine_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;TOPICS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(topic ${ARG_TOPICS})
    file(GLOB topic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${topic}/*_test.cpp)
    list(APPEND sources ${topic_sources})
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS engine)
  set_property(GLOBAL APPEND PROPERTY SOLIDARIUM_ENGINE_TEST_TARGETS ${name})
endfunction()

# --- The Win32 world -------------------------------------------------------
# Win32 targets are compiled and linked by Wine's Winelib driver through
# cmake/winelib-cxx; executables are written as name.exe (a launcher script
# that runs wine) beside name.exe.so.

set(SOLIDARIUM_WINELIB_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/winelib-cxx)
set(SOLIDARIUM_WIN32_SESSION ${PROJECT_SOURCE_DIR}/tools/win32-session.sh)
set(SOLIDARIUM_WIN32_DIR ${PROJECT_BINARY_DIR}/win32)

function(solidarium_win32_target name)
  set_target_properties(${name} PROPERTIES
    CXX_COMPILER_LAUNCHER ${SOLIDARIUM_WINELIB_LAUNCHER}
    CXX_LINKER_LAUNCHER ${SOLIDARIUM_WINELIB_LAUNCHER})
  # Winelib modules are shared objects: position-independent code throughout.
  target_compile_options(${name} PRIVATE -fPIC)
  target_compile_definitions(${name} PRIVATE NOMINMAX STRICT)
endfunction()

# solidarium_win32_library(name [DEPENDS lib...] [SYSTEM_LIBS lib...] [TOPICS folder...])
# One Win32 library per source folder: every .cpp in the folder and in the
# topic subfolders named.
function(solidarium_win32_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SYSTEM_LIBS;TOPICS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(topic ${ARG_TOPICS})
    file(GLOB topic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${topic}/*.cpp)
    list(APPEND sources ${topic_sources})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(topic ${ARG_TOPICS})
    file(GLOB topic_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${topic}/*.h)
    list(APPEND headers ${topic_headers})
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  solidarium_check_layering(${name} ${folder} "${sources};${headers}" ${ARG_DEPENDS})
  add_library(${name} STATIC ${sources})
  solidarium_win32_target(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  foreach(lib ${ARG_SYSTEM_LIBS})
    target_link_libraries(${name} INTERFACE -l${lib})
  endforeach()
endfunction()

# solidarium_win32_resources(target GENERATOR tool SCRIPT name.rc)
# Runs a generator program of the repository, which writes a resource script
# (and the art it names) into the build folder, compiles the script with
# wrc-stable and hands the .res to every executable that links the target.
function(solidarium_win32_resources target)
  cmake_parse_arguments(ARG "" "GENERATOR;SCRIPT" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources)
  get_filename_component(base ${ARG_SCRIPT} NAME_WE)
  set(rc ${out}/${ARG_SCRIPT})
  set(res ${out}/${base}.res)
  add_custom_command(
    OUTPUT ${rc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${ARG_GENERATOR} ${out}
    DEPENDS ${ARG_GENERATOR}
    COMMENT "Generating ${ARG_SCRIPT}")
  add_custom_command(
    OUTPUT ${res}
    COMMAND wrc-stable -I${out} -o ${res} ${rc}
    DEPENDS ${rc}
    WORKING_DIRECTORY ${out}
    COMMENT "Compiling ${ARG_SCRIPT}")
  add_custom_target(${target}_resources DEPENDS ${res})
  # winegcc takes .res files on its link line.
  target_link_libraries(${target} INTERFACE ${res})
  add_dependencies(${target} ${target}_resources)
endfunction()

# The private desktops Win32 tests run on (tools/win32-session.sh): one per
# logical core, handed to the tests by CTest as the resource "displays", one
# desktop a test, so that as many Win32 tests run at once as CTest runs tests.
# CTest gives out the lowest free desktops first, and a desktop is started
# the first time a test gets it: a run with fewer parallel tests starts fewer.
cmake_host_system_information(RESULT SOLIDARIUM_WIN32_DISPLAYS QUERY NUMBER_OF_LOGICAL_CORES)
if(SOLIDARIUM_WIN32_DISPLAYS LESS 1)
  set(SOLIDARIUM_WIN32_DISPLAYS 1)
endif()

# Writes the resource specification that CTest reads (named by
# CTEST_RESOURCE_SPEC_FILE where enable_testing() is called).
function(solidarium_write_resource_spec file)
  set(displays "")
  math(EXPR last "${SOLIDARIUM_WIN32_DISPLAYS} - 1")
  foreach(id RANGE ${last})
    if(NOT id EQUAL 0)
      string(APPEND displays ",")
    endif()
    string(APPEND displays "{\"id\":\"${id}\",\"slots\":1}")
  endforeach()
  file(WRITE ${file}
    "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"displays\":[${displays}]}]}\n")
endfunction()

# The properties of a test that runs on a private desktop.
function(solidarium_win32_test_properties)
  set_tests_properties(${ARGN} PROPERTIES
    LABELS win32
    FIXTURES_REQUIRED win32
    RESOURCE_GROUPS displays:1)
endfunction()

# solidarium_win32_tests(name LIBS lib... [TOPICS folder...])
# One Winelib GoogleTest executable per Win32 test folder (and the topic
# subfolders named). Each test runs on a private display and Wine prefix of
# the build folder (fixture "win32"), alone on its display, beside the tests
# on the other displays.
function(solidarium_win32_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;TOPICS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(topic ${ARG_TOPICS})
    file(GLOB topic_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${topic}/*_test.cpp)
    list(APPEND sources ${topic_sources})
  endforeach()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/win32_test_main.cpp)
  solidarium_win32_target(${name})
  set_target_properties(${name} PROPERTIES
    SUFFIX .exe
    CROSSCOMPILING_EMULATOR "${SOLIDARIUM_WIN32_SESSION};run;${SOLIDARIUM_WIN32_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  set(artefacts ${CMAKE_CURRENT_BINARY_DIR}/artefacts)
  file(MAKE_DIRECTORY ${artefacts})
  # Listing the tests needs no Wine: they are read from the sources.
  gtest_add_tests(TARGET ${name} SOURCES ${sources}
    WORKING_DIRECTORY ${artefacts} TEST_LIST tests)
  solidarium_win32_test_properties(${tests})
  # A test program writes gtest's first line at once; one silent for 40 s hangs in Wine's
  # start of the process and is started again (tools/win32-session.sh run).
  set_tests_properties(${tests} PROPERTIES TIMEOUT 120 ENVIRONMENT WIN32_SESSION_FIRST_OUTPUT=40)
endfunction()

# The fixture that makes the template prefix before the Win32 tests and ends
# their displays after them.
function(solidarium_win32_fixture)
  add_test(NAME win32.setup COMMAND ${SOLIDARIUM_WIN32_SESSION} prepare ${SOLIDARIUM_WIN32_DIR})
  add_test(NAME win32.cleanup COMMAND ${SOLIDARIUM_WIN32_SESSION} stop ${SOLIDARIUM_WIN32_DIR})
  set_tests_properties(win32.setup PROPERTIES FIXTURES_SETUP win32 LABELS win32 TIMEOUT 300)
  set_tests_properties(win32.cleanup PROPERTIES FIXTURES_CLEANUP win32 LABELS win32 TIMEOUT 60)
endfunction()
