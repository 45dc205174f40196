# The drawing objects of linked IFC files: the project instance object and
# the representation instance entity.
set(bim_ifcproject_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_ifcproject_dir} kvnDbIfcRepresentationInstance kvnIfcSpatialTree kvnIfcRepresentationMesh
  kvnDbIfcProjectInstance kvnIfcMoveElements)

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
  LIBS kvnTestApplicationMain kvnBimKit kvnRecordingFiler kvnIfcProjectTesting
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/polymesh/tests ${bim_ifcmodel_dir}/tests
  ${CMAKE_SOURCE_DIR}/platform/ifc/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
