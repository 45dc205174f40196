# The Open CASCADE geometry bridge, compiled into kvnDbCore. Its sources are
# an object library of their own so that the precompiled Open CASCADE
# headers serve them without weighing on the rest of kvnDbCore.
set(occbridge_dir ${CMAKE_CURRENT_LIST_DIR})
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(PkgConfig REQUIRED)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
set(KVN_OCC_TOOLKITS TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKShHealing TKBO TKBool
  TKMesh TKPrim TKOffset)

add_library(kvnOccBridge OBJECT
  ${occbridge_dir}/kvnOCTools.h
  ${occbridge_dir}/kvnOCSplineNurbs.h
  ${occbridge_dir}/kvnOCParallel.h
  ${occbridge_dir}/kvnOcTriangulations.h
  ${occbridge_dir}/kvnOCConvert.cpp
  ${occbridge_dir}/kvnOCCurves.cpp
  ${occbridge_dir}/kvnOCWires.cpp
  ${occbridge_dir}/kvnOCWireBuilding.h
  ${occbridge_dir}/kvnOCFaces.cpp
  ${occbridge_dir}/kvnOCPolygonBooleans.cpp
  ${occbridge_dir}/kvnOCIntersections.cpp
  ${occbridge_dir}/kvnOCSplineData.cpp
  ${occbridge_dir}/kvnOCApprox.cpp
  ${occbridge_dir}/kvnOCCrossing.cpp
  ${occbridge_dir}/kvnClipperTools.h
  ${occbridge_dir}/kvnClipperTools.cpp
  ${occbridge_dir}/kvnOCMeshing.cpp
  ${occbridge_dir}/kvnOCSurfaces.cpp

  ${occbridge_dir}/kvnOCPrisms.cpp
  ${occbridge_dir}/kvnOcFaceItem.h
  ${occbridge_dir}/kvnOcFaceItem.cpp
  ${occbridge_dir}/kvnOcShapeInfo.h
  ${occbridge_dir}/kvnOcShapeInfo.cpp
  ${occbridge_dir}/kvnOcPlaneCurves.h
  ${occbridge_dir}/kvnOcPlaneCurves.cpp
  ${occbridge_dir}/kvnOcPlanePolygonMesh.h
  ${occbridge_dir}/kvnOcPlanePolygonMesh.cpp
  ${occbridge_dir}/kvnOcLayouts.h
  ${occbridge_dir}/kvnOcLayouts.cpp
  ${occbridge_dir}/kvnRollPacker.h
  ${occbridge_dir}/kvnRollPacker.cpp
  ${occbridge_dir}/kvnOcShell.h
  ${occbridge_dir}/kvnOcShell.cpp
  ${occbridge_dir}/kvnDbCoreUtil.h
  ${occbridge_dir}/kvnDbCoreUtil.cpp

  ${occbridge_dir}/kvnPOCSplineEntity.h
  ${occbridge_dir}/kvnPOCSplineEntity.cpp)
set_target_properties(kvnOccBridge PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_sources(kvnOccBridge PRIVATE ${occbridge_dir}/OdGeGeomCurveAdapter.cpp ${occbridge_dir}/OdGeGeomCurveAdapter.h ${occbridge_dir}/kvnPOCEntity.cpp ${occbridge_dir}/kvnPOCEntity.h)
target_include_directories(kvnOccBridge PUBLIC ${occbridge_dir})
# The core utilities beside it (the hash finaliser).
target_include_directories(kvnOccBridge PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../cadutils)
target_link_libraries(kvnOccBridge PUBLIC OdDb ${KVN_OCC_TOOLKITS} OpenMP::OpenMP_CXX PkgConfig::POLYCLIPPING)
target_precompile_headers(kvnOccBridge PRIVATE ${occbridge_dir}/kvnOccPch.h)

target_sources(kvnDbCore PRIVATE $<TARGET_OBJECTS:kvnOccBridge>)
target_include_directories(kvnDbCore PUBLIC ${occbridge_dir})
target_link_libraries(kvnDbCore PUBLIC OdDb ${KVN_OCC_TOOLKITS} OpenMP::OpenMP_CXX PkgConfig::POLYCLIPPING)

kvn_add_test(kvnOccBridgeTests SOURCES
  ${occbridge_dir}/tests/kvnOCConvertTests.cpp
  ${occbridge_dir}/tests/kvnOCCurvesTests.cpp
  ${occbridge_dir}/tests/kvnOCWiresTests.cpp ${occbridge_dir}/tests/kvnPlanSplines.h
  ${occbridge_dir}/tests/kvnOCFacesTests.cpp
  ${occbridge_dir}/tests/kvnOCIntersectionsTests.cpp
  ${occbridge_dir}/tests/kvnOCSplineDataTests.cpp
  ${occbridge_dir}/tests/kvnOCApproxTests.cpp
  ${occbridge_dir}/tests/kvnOCCrossingTests.cpp
  ${occbridge_dir}/tests/kvnClipperToolsTests.cpp
  ${occbridge_dir}/tests/kvnOCMeshingTests.cpp
  ${occbridge_dir}/tests/kvnOCSurfacesTests.cpp
  ${occbridge_dir}/tests/kvnOCOffsetsTests.cpp
  ${occbridge_dir}/tests/kvnOCWireBuildingTests.cpp
  ${occbridge_dir}/tests/kvnOCPrismsTests.cpp
  ${occbridge_dir}/tests/kvnOcFaceItemTests.cpp
  ${occbridge_dir}/tests/kvnOcLayoutsTests.cpp
  ${occbridge_dir}/tests/kvnRollPackerTests.cpp
  ${occbridge_dir}/tests/kvnOcShellTests.cpp
  ${occbridge_dir}/tests/kvnOcPlaneCurvesTests.cpp
  ${occbridge_dir}/tests/kvnOcPlanePolygonMeshTests.cpp
  ${occbridge_dir}/tests/kvnDbCoreUtilTests.cpp
  ${occbridge_dir}/tests/kvnPOCSplineEntityTests.cpp
  LIBS kvnDbCore TKPrim
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${cadutils_dir}/tests)
# The texture spaces build on the bridge.
include(${CMAKE_CURRENT_LIST_DIR}/../texturing/texturing.cmake)
