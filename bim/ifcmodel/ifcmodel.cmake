# The IFC model side of kvnBimKit: the run-time services, the triangle
# capture pipeline, the representation tree and the model readers that fill it.
set(bim_ifcmodel_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_ifcmodel_dir} kvnIfcServices kvnIfcCapture kvnBimRepresentationTree kvnIfcUnits kvnIfcValues
  kvnIfcModelLookups kvnIfcTypesTree kvnIfcGeometryWriters kvnIfcBuildingProxyWriters kvnIfc4x3Geometry
  kvnIfcAttribTrees kvnIfcAttribReaders kvnIfcMaterialReaders kvnIfcSpatialAdders)
target_sources(kvnBimKit PRIVATE ${bim_ifcmodel_dir}/kvnIfcElementGroups.h)
target_link_libraries(kvnBimKit PUBLIC OdGs)

kvn_add_test(kvnIfcModelTests SOURCES ${bim_ifcmodel_dir}/tests/kvnIfcServicesTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcCaptureTests.cpp ${bim_ifcmodel_dir}/tests/kvnBimRepresentationTreeTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcModelLookupsTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcTypesTreeTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcGeometryWritersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcAttribTreesTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcSpatialAddersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcAttribReadersTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcMaterialReadersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcUnitsTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcValuesTests.cpp
  LIBS kvnBimKit kvnIfcCheck kvnSharedConstants
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ifc/tests
  ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)

# The advanced IFC import: its collector, shell simplifier and capturing device.
find_package(OpenMP REQUIRED)
kvn_bim_classes(${bim_ifcmodel_dir} kvnIfcDumper kvnIfcVectorizeDevice)
target_link_libraries(kvnBimKit PRIVATE OpenMP::OpenMP_CXX)
kvn_add_test(kvnIfcAdvImportTests SOURCES ${bim_ifcmodel_dir}/tests/kvnIfcAdvImportTests.cpp LIBS kvnBimKit
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ifc/tests)
