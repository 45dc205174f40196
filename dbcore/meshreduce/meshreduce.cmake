# Mesh reduction: the options, the decimation kit, the reducer's vectorizer,
# the in-place run, the reduced copy, the dialog and the reduce-selection panel.
set(meshreduce_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_meshreduce MODULE kvnDbCore DIR ${meshreduce_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_fbx kvnDbCore_polymesh kvnDbCore_productions kvnDbCore_xblock)
target_sources(kvnDbCore_meshreduce PRIVATE ${meshreduce_dir}/kvnMeshReduceCommandSet.h)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_sources(kvnDbCore_meshreduce PRIVATE
  ${meshreduce_dir}/MeshReductionParams.h
  ${meshreduce_dir}/kvnMeshDecimator.h ${meshreduce_dir}/kvnMeshDecimator.cpp
  ${meshreduce_dir}/kvnMeshReducer.h ${meshreduce_dir}/kvnMeshReducer.cpp
  ${meshreduce_dir}/kvnMeshReducerDevice.h ${meshreduce_dir}/kvnMeshReducerDevice.cpp
  ${meshreduce_dir}/kvnMeshReducerRun.cpp ${meshreduce_dir}/kvnMeshReducerCopy.cpp
  ${meshreduce_dir}/kvnMeshReducerDialog.h ${meshreduce_dir}/kvnMeshReducerDialog.cpp
  ${meshreduce_dir}/kvnMeshReductionPanel.h ${meshreduce_dir}/kvnMeshReductionPanel.cpp
  ${meshreduce_dir}/kvnMeshReduceCommands.h ${meshreduce_dir}/kvnMeshReduceCommands.cpp)
target_include_directories(kvnDbCore PUBLIC ${meshreduce_dir})
target_link_libraries(kvnDbCore PRIVATE OpenMP::OpenMP_CXX)
target_link_libraries(kvnDbCore_meshreduce PRIVATE OpenMP::OpenMP_CXX)

kvn_add_test(kvnMeshReduceKitTests SOURCES ${meshreduce_dir}/tests/kvnMeshReducerKitTests.cpp LIBS kvnDbCore
  OpenMP::OpenMP_CXX)

kvn_add_test(kvnMeshReduceRunTests GUI SOURCES ${meshreduce_dir}/tests/kvnMeshReducerRunTests.cpp
  ${meshreduce_dir}/tests/kvnMeshReduceFixture.h
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests/kvnFakeMaterialService.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore OpenMP::OpenMP_CXX
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests
    ${CMAKE_SOURCE_DIR}/platform/db ${cadutils_dir}/tests)

kvn_add_test(kvnMeshReduceCommandTests GUI SOURCES ${meshreduce_dir}/tests/kvnMeshReduceCommandTests.cpp
  ${meshreduce_dir}/tests/kvnMeshReduceFixture.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)
