# The IFC model side of kvnBimKit: the run-time services, the triangle
# capture pipeline, the representation tree and the model readers that fill it.
set(bim_ifcmodel_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_ifcmodel_dir}/kvnIfcServices.h ${bim_ifcmodel_dir}/kvnIfcServices.cpp
  ${bim_ifcmodel_dir}/kvnIfcCapture.h ${bim_ifcmodel_dir}/kvnIfcCapture.cpp
  ${bim_ifcmodel_dir}/kvnBimRepresentationTree.h ${bim_ifcmodel_dir}/kvnBimRepresentationTree.cpp
  ${bim_ifcmodel_dir}/kvnIfcUnits.h ${bim_ifcmodel_dir}/kvnIfcUnits.cpp
  ${bim_ifcmodel_dir}/kvnIfcValues.h ${bim_ifcmodel_dir}/kvnIfcValues.cpp
  ${bim_ifcmodel_dir}/kvnIfcModelLookups.h ${bim_ifcmodel_dir}/kvnIfcModelLookups.cpp
  ${bim_ifcmodel_dir}/kvnIfcTypesTree.h ${bim_ifcmodel_dir}/kvnIfcTypesTree.cpp
  ${bim_ifcmodel_dir}/kvnIfcGeometryWriters.h ${bim_ifcmodel_dir}/kvnIfcGeometryWriters.cpp
  ${bim_ifcmodel_dir}/kvnIfcBuildingProxyWriters.h ${bim_ifcmodel_dir}/kvnIfcBuildingProxyWriters.cpp
  ${bim_ifcmodel_dir}/kvnIfc4x3Geometry.h ${bim_ifcmodel_dir}/kvnIfc4x3Geometry.cpp
  ${bim_ifcmodel_dir}/kvnIfcAttribTrees.h ${bim_ifcmodel_dir}/kvnIfcAttribTrees.cpp
  ${bim_ifcmodel_dir}/kvnIfcAttribReaders.h ${bim_ifcmodel_dir}/kvnIfcAttribReaders.cpp
  ${bim_ifcmodel_dir}/kvnIfcMaterialReaders.h ${bim_ifcmodel_dir}/kvnIfcMaterialReaders.cpp
  ${bim_ifcmodel_dir}/kvnIfcElementGroups.h
  ${bim_ifcmodel_dir}/kvnIfcSpatialAdders.h ${bim_ifcmodel_dir}/kvnIfcSpatialAdders.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_ifcmodel_dir})
target_link_libraries(kvnBimKit PUBLIC OdGs)

kvn_add_test(kvnIfcModelTests SOURCES ${bim_ifcmodel_dir}/tests/kvnIfcServicesTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcCaptureTests.cpp ${bim_ifcmodel_dir}/tests/kvnBimRepresentationTreeTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcModelLookupsTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcTypesTreeTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcGeometryWritersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcAttribTreesTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcSpatialAddersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcAttribReadersTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcMaterialReadersTests.cpp ${bim_ifcmodel_dir}/tests/kvnIfcUnitsTests.cpp
  ${bim_ifcmodel_dir}/tests/kvnIfcValuesTests.cpp
  LIBS kvnBimKit kvnIfcCheck kvnSharedConstants)
if(TARGET kvnIfcModelTests)
  target_include_directories(kvnIfcModelTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/platform/ifc/tests ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
endif()

# The advanced IFC import: its collector, shell simplifier and capturing device.
find_package(OpenMP REQUIRED)
target_sources(kvnBimKit PRIVATE ${bim_ifcmodel_dir}/kvnIfcDumper.h ${bim_ifcmodel_dir}/kvnIfcDumper.cpp
  ${bim_ifcmodel_dir}/kvnIfcVectorizeDevice.h ${bim_ifcmodel_dir}/kvnIfcVectorizeDevice.cpp)
target_link_libraries(kvnBimKit PRIVATE OpenMP::OpenMP_CXX)
kvn_add_test(kvnIfcAdvImportTests SOURCES ${bim_ifcmodel_dir}/tests/kvnIfcAdvImportTests.cpp LIBS kvnBimKit)
if(TARGET kvnIfcAdvImportTests)
  target_include_directories(kvnIfcAdvImportTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/platform/ifc/tests)
endif()
