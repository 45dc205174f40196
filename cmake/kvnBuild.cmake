# Helpers to add the project's libraries, modules, programs, tests and benchmarks.
include(CMakeParseArguments)

# kvn_precompile(<target> <header>...): the target's files are compiled after
# these headers of cmake/pch, which are compiled once for the target.
function(kvn_precompile target)
  if(KVN_PCH)
    list(TRANSFORM ARGN PREPEND "${CMAKE_SOURCE_DIR}/cmake/pch/")
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# kvn_test_optimize(<target>): a test program's own files are compiled at
# KVN_TEST_OPTIMIZE in the optimized builds; what they test keeps the build
# type's level. Code generation is most of a test file's compile time.
function(kvn_test_optimize target)
  if(KVN_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${KVN_TEST_OPTIMIZE}>)
  endif()
endfunction()

# The test programs share one precompiled header, made by this program.
if(KVN_BUILD_TESTS AND KVN_PCH)
  add_executable(kvnTestPch ${CMAKE_CURRENT_LIST_DIR}/pch/kvnPchTest.cpp)
  # Most test programs are OpenMP code through what they link; all are, so that
  # the header compiled once fits every one.
  find_package(OpenMP REQUIRED)
  target_link_libraries(kvnTestPch PRIVATE GTest::gtest Qt5::Core OpenMP::OpenMP_CXX)
  target_precompile_headers(kvnTestPch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/kvnPchTest.h)
  kvn_test_optimize(kvnTestPch)
endif()

# kvn_add_library(<target> [OUTPUT_NAME n] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [INCLUDE_DIRS ...])
# A shared library in the program folder, linked by its soname.
function(kvn_add_library target)
  cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  if(A_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# kvn_add_module(<Name> [FILE_NAME n.tx] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A run-time module: an ELF shared object named <Name>.tx (or FILE_NAME) with
# RUNPATH $ORIGIN, exporting odrxCreateModuleObject and odrxGetAPIVersion.
# Other targets may link it; it is then linked by its soname and loaded once.
function(kvn_add_module target)
  cmake_parse_arguments(A "" "FILE_NAME;OUTPUT_DIRECTORY" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE_DIRS" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  set(file_name "${target}.tx")
  if(A_FILE_NAME)
    set(file_name "${A_FILE_NAME}")
  endif()
  string(REGEX REPLACE "\\.tx$" "" base_name "${file_name}")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${base_name}" SUFFIX ".tx"
    NO_SONAME OFF)
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${A_OUTPUT_DIRECTORY}")
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# kvn_add_part(<target> MODULE <module> DIR <folder> [SOURCES ...] [DEPENDS <parts>...] [LIBS ...])
# One folder of a module as an object library compiled into the module. The
# folder is on its own include path and on that of the parts that name it in
# DEPENDS (one way: a part sees only the folders it depends on, directly or
# through them); the module's users see every folder through the module.
# KVN_PART_LIBS and KVN_PART_INCLUDE_DIRS, set by the module's CMakeLists, are
# what every part of it takes from outside the module. Each part compiles the
# headers KVN_PART_PCH once for itself; with KVN_PART_PCH_FROM set, the parts
# reuse the headers that part compiled (their flags are then all alike).
function(kvn_add_part target)
  cmake_parse_arguments(A "" "MODULE;DIR" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_library(${target} OBJECT ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${A_DIR} PRIVATE ${KVN_PART_INCLUDE_DIRS})
  target_link_libraries(${target} PUBLIC ${A_DEPENDS} ${A_LIBS} ${KVN_PART_LIBS})
  target_sources(${A_MODULE} PRIVATE $<TARGET_OBJECTS:${target}>)
  target_include_directories(${A_MODULE} PUBLIC ${A_DIR})
  set_target_properties(${target} PROPERTIES KVN_PART_DIR "${A_DIR}" KVN_PART_DEPENDS "${A_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY KVN_PARTS_${A_MODULE} ${target})
  if(KVN_PART_PCH_FROM AND NOT target STREQUAL KVN_PART_PCH_FROM)
    if(KVN_PCH)
      target_precompile_headers(${target} REUSE_FROM ${KVN_PART_PCH_FROM})
    endif()
  elseif(KVN_PART_PCH)
    kvn_precompile(${target} ${KVN_PART_PCH})
  endif()
endfunction()

# kvn_part_depends(<module> <root> <var>): the module's parts under <root> and
# the parts each declares in DEPENDS, as kvnFolderLayering.cmake takes them:
# "folder:dep+dep,folder:..." with the folders relative to <root>.
function(kvn_part_depends module root var)
  get_property(parts GLOBAL PROPERTY KVN_PARTS_${module})
  set(rows "")
  foreach(part ${parts})
    get_target_property(dir ${part} KVN_PART_DIR)
    file(RELATIVE_PATH rel "${root}" "${dir}")
    if(rel MATCHES "^\\.\\.")
      continue()
    endif()
    get_target_property(depends ${part} KVN_PART_DEPENDS)
    set(names "")
    foreach(d ${depends})
      if(TARGET ${d})
        get_target_property(ddir ${d} KVN_PART_DIR)
        if(ddir)
          file(RELATIVE_PATH r "${root}" "${ddir}")
          list(APPEND names ${r})
        endif()
      endif()
    endforeach()
    list(JOIN names "+" joined)
    list(APPEND rows "${rel}:${joined}")
  endforeach()
  list(JOIN rows "," text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# kvn_add_program(<target> SOURCES ... [LIBS ...])
function(kvn_add_program target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
endfunction()

# kvn_add_test(<target> [GUI] SOURCES ... [LIBS ...] [DEPENDS ...] [INCLUDES ...] [DEFINES ...]
#              [TIMEOUT seconds])
# One GoogleTest program per topic folder, registered with CTest. Each test runs
# with its own temporary HOME and XDG folders (see common/testing). GUI tests get
# a QApplication, the others a QCoreApplication. DEPENDS: targets built first
# (modules the test loads); INCLUDES and DEFINES: the program's own. TIMEOUT:
# the time each test of the program may take before CTest fails it (for tests
# of work that must end, where a fault would run on for hours).
function(kvn_add_test target)
  if(NOT KVN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "TIMEOUT" "SOURCES;LIBS;DEPENDS;INCLUDES;DEFINES" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  if(A_DEPENDS)
    add_dependencies(${target} ${A_DEPENDS})
  endif()
  if(A_INCLUDES)
    target_include_directories(${target} PRIVATE ${A_INCLUDES})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${target} PRIVATE ${A_DEFINES})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  # Tests live outside the program folder, so they find its libraries explicitly.
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${KVN_BIN_DIR}")
  if(A_GUI)
    target_link_libraries(${target} PRIVATE kvnTestMainGui)
  else()
    target_link_libraries(${target} PRIVATE kvnTestMain)
  endif()
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  kvn_test_optimize(${target})
  if(TARGET kvnTestPch)
    target_link_libraries(${target} PRIVATE OpenMP::OpenMP_CXX)
    target_precompile_headers(${target} REUSE_FROM kvnTestPch)
  endif()
  set(timeout "")
  if(A_TIMEOUT)
    set(timeout TIMEOUT ${A_TIMEOUT})
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVN_BIN_DIR=${KVN_BIN_DIR}" ${timeout}
    DISCOVERY_TIMEOUT 60)
endfunction()

# kvn_add_memcheck(<test target> <filter>): the target's tests the gtest filter
# names run again under valgrind's memory check, as the test
# Memcheck.<target>: a read or write of freed or unowned memory fails it
# (values read before they are set do not: the libraries below report them).
function(kvn_add_memcheck target filter)
  if(NOT KVN_BUILD_TESTS)
    return()
  endif()
  find_program(KVN_VALGRIND valgrind REQUIRED)
  add_test(NAME Memcheck.${target}
    COMMAND ${KVN_VALGRIND} -q --error-exitcode=1 --undef-value-errors=no --leak-check=no --num-callers=30
      --suppressions=${CMAKE_SOURCE_DIR}/cmake/kvnMemcheck.supp $<TARGET_FILE:${target}> --gtest_filter=${filter}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set_tests_properties(Memcheck.${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVN_BIN_DIR=${KVN_BIN_DIR}" TIMEOUT 900)
endfunction()

# kvn_add_bench(<target> SOURCES ... [LIBS ...]): built with everything, not run by the tests.
function(kvn_add_bench target)
  if(NOT KVN_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench"
    BUILD_RPATH "${KVN_BIN_DIR}")
  target_link_libraries(${target} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()

# kvn_add_picture_resources(<library> SOURCES ... NAME <index>)
# Pictures drawn in the build and compiled into the program: the generator
# <library>Generator made of SOURCES (on tools/generator/kvnPictureResources.h)
# writes them with "<index>.qrc" into the build folder, and the static
# <library> holds them (Q_INIT_RESOURCE(<index>) registers them).
function(kvn_add_picture_resources library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;INCLUDES" ${ARGN})
  set(generator ${library}Generator)
  add_executable(${generator} ${A_SOURCES})
  target_include_directories(${generator} PRIVATE ${CMAKE_SOURCE_DIR}/tools/generator ${A_INCLUDES})
  target_link_libraries(${generator} PRIVATE Qt5::Gui)
  set_target_properties(${generator} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME})
  set(qrc ${out}/${A_NAME}.qrc)
  add_custom_command(OUTPUT ${qrc}
    # A build tool: in the sanitizer build the leak check would fail the build
    # over what Qt's offscreen screen keeps until the process ends.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${generator}> ${out}
    DEPENDS ${generator}
    COMMENT "Drawing the pictures of ${A_NAME}")
  set(rcc ${out}/qrc_${A_NAME}.cpp)
  add_custom_command(OUTPUT ${rcc}
    COMMAND Qt5::rcc --name ${A_NAME} -o ${rcc} ${qrc}
    DEPENDS ${qrc}
    COMMENT "Packing the pictures of ${A_NAME}")
  set_source_files_properties(${rcc} PROPERTIES SKIP_AUTOGEN ON GENERATED ON)
  add_library(${library} STATIC ${rcc})
  set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${library} PUBLIC Qt5::Core)
endfunction()
