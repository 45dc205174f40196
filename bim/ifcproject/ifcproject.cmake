# The drawing objects of linked IFC files: the project instance object and
# the representation instance entity.
set(bim_ifcproject_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_ifcproject_dir}/kvnDbIfcRepresentationInstance.h ${bim_ifcproject_dir}/kvnDbIfcRepresentationInstance.cpp
  ${bim_ifcproject_dir}/kvnIfcSpatialTree.h ${bim_ifcproject_dir}/kvnIfcSpatialTree.cpp
  ${bim_ifcproject_dir}/kvnIfcRepresentationMesh.h ${bim_ifcproject_dir}/kvnIfcRepresentationMesh.cpp
  ${bim_ifcproject_dir}/kvnDbIfcProjectInstance.h ${bim_ifcproject_dir}/kvnDbIfcProjectInstance.cpp
  ${bim_ifcproject_dir}/kvnIfcMoveElements.h ${bim_ifcproject_dir}/kvnIfcMoveElements.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_ifcproject_dir})

kvn_add_test(kvnIfcProjectTests GUI SOURCES ${bim_ifcproject_dir}/tests/kvnDbIfcRepresentationInstanceTests.cpp
  ${bim_ifcproject_dir}/tests/kvnDbIfcProjectInstanceTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcSpatialTreeTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcRepresentationMeshTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcModelUpdateTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcVisibilityTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcRelationQueriesTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcExportTreesTests.cpp
  ${bim_ifcproject_dir}/tests/kvnIfcMoveElementsTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnBimKit kvnRecordingFiler kvnIfcProjectTesting)
if(TARGET kvnIfcProjectTests)
  target_include_directories(kvnIfcProjectTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/polymesh/tests
    ${bim_ifcmodel_dir}/tests
    ${CMAKE_SOURCE_DIR}/platform/ifc/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
endif()
