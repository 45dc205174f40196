# Triangle capture: the conveyor, the triangulation helper and the view data collector.
set(capture_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_capture MODULE kvnDbCore DIR ${capture_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_fbx kvnDbCore_polymesh kvnDbCore_xblock)
target_sources(kvnDbCore_capture PRIVATE ${capture_dir}/kvnCaptureCommandSet.h)
target_sources(kvnDbCore_capture PRIVATE
  ${capture_dir}/kvnCustomGeometrySimplifier.h ${capture_dir}/kvnCustomGeometrySimplifier.cpp
  ${capture_dir}/kvnFaceMapping.h
  ${capture_dir}/kvnTriangulationHelper.h ${capture_dir}/kvnTriangulationHelper.cpp
  ${capture_dir}/kvnViewDataCollectorMesh.h ${capture_dir}/kvnViewDataCollector.h ${capture_dir}/kvnViewDataCollector.cpp
  ${capture_dir}/kvnViewDataCollectorSimplifier.h ${capture_dir}/kvnViewDataCollectorSimplifier.cpp
  ${capture_dir}/kvnPolymeshConvert.h ${capture_dir}/kvnPolymeshConvert.cpp
  ${capture_dir}/kvnPolymeshConvertPanel.h ${capture_dir}/kvnPolymeshConvertPanel.cpp
  ${capture_dir}/kvnPolymeshConvertCommand.h ${capture_dir}/kvnPolymeshConvertCommand.cpp)
target_include_directories(kvnDbCore PUBLIC ${capture_dir})

kvn_add_test(kvnCaptureTests GUI SOURCES ${capture_dir}/tests/kvnCaptureTestFixture.h
  ${capture_dir}/tests/kvnTriangleConveyorTests.cpp ${capture_dir}/tests/kvnViewDataCollectorTests.cpp
  ${capture_dir}/tests/kvnEdgeClassificationTests.cpp ${capture_dir}/tests/kvnPolymeshConvertTests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${capture_dir}/tests TIMEOUT 300)
