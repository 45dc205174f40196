# Editable splines, their helpers and the composite curve entity.
set(curves_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_curves MODULE kvnDbCore DIR ${curves_dir} DEPENDS kvnDbCore_cadutils kvnOccBridge kvnDbCore_picking
  kvnDbCore_grips)
target_sources(kvnDbCore_curves PRIVATE ${curves_dir}/kvnClipperCurveOffsets.h ${curves_dir}/kvnClipperCurveOffsets.cpp
  ${curves_dir}/kvnOCOffsets.h ${curves_dir}/kvnOCOffsets.cpp
  ${curves_dir}/kvnOCXSplineOps.h ${curves_dir}/kvnOCXSplineOps.cpp
  ${curves_dir}/kvnDbCurvePE.h ${curves_dir}/kvnDbCurvePE.cpp
  ${curves_dir}/kvnShapeBoundaryCurves.h ${curves_dir}/kvnShapeBoundaryCurves.cpp
  ${curves_dir}/kvnToolBarCommandManager.cpp ${curves_dir}/kvnToolBarCommandManager.h)
target_sources(kvnDbCore_curves PRIVATE
  ${curves_dir}/IkvnModifySplineInterface.h ${curves_dir}/IkvnSplineVertexInterface.h
  ${curves_dir}/kvnOdDbSplineStaticEx.h ${curves_dir}/kvnOdDbSplineStaticEx.cpp
  ${curves_dir}/kvnDbXSpline.h ${curves_dir}/kvnDbXSpline.cpp ${curves_dir}/kvnDbXSplineShared.h
  ${curves_dir}/kvnDbXSplineDrawing.cpp ${curves_dir}/kvnDbXSplineGrips.cpp
  ${curves_dir}/kvnDbVersion.h ${curves_dir}/kvnDbVersion.cpp ${curves_dir}/kvnCurveQueryGuard.h
  ${curves_dir}/kvnDbCompositeCurve.h ${curves_dir}/kvnDbCompositeCurve.cpp
  ${curves_dir}/OdDbSplineGripPointsPE.h ${curves_dir}/OdDbSplineGripPointsPE.cpp
  ${curves_dir}/OdDbXmlPropXSpline.h ${curves_dir}/OdDbXmlPropXSpline.cpp

  ${curves_dir}/kvnDbOcInteropCurve.h ${curves_dir}/kvnDbOcInteropCurve.cpp
  ${curves_dir}/kvnSplineTrackers.h ${curves_dir}/kvnSplineCreation.cpp ${curves_dir}/kvnXSplineCommand.cpp
  ${curves_dir}/kvnEncodedPropertyNames.h ${curves_dir}/kvnEncodedPropertyNames.cpp
  ${curves_dir}/kvnTrianglesSolidData.h ${curves_dir}/kvnTrianglesSolidData.cpp
  ${curves_dir}/kvnCurveCommandSet.h ${curves_dir}/kvnSplineCommand.cpp ${curves_dir}/kvnSplineInput.h ${curves_dir}/kvnSplineInput.cpp
  ${curves_dir}/kvnPointOnCurveTracker.h ${curves_dir}/kvnPointOnCurveCommand.cpp
  ${curves_dir}/kvnDbXNurbs.h ${curves_dir}/kvnDbXNurbs.cpp ${curves_dir}/kvnXNurbsCommand.cpp)
target_include_directories(kvnDbCore PUBLIC ${curves_dir} ${curves_dir}/../picking)
target_link_libraries(kvnDbCore PUBLIC OdDb OdGi OdEd kvnInterfaces Qt5::Core)
target_link_libraries(kvnDbCore_curves PUBLIC OdDb OdGi OdEd kvnInterfaces Qt5::Core)

kvn_add_test(kvnCurvesTests SOURCES
  ${curves_dir}/tests/kvnDbXSplineTests.cpp
  ${curves_dir}/tests/kvnEncodedPropertyNamesTests.cpp
  ${curves_dir}/tests/kvnTrianglesSolidDataTests.cpp
  ${curves_dir}/tests/kvnSplineCommandTests.cpp
  ${curves_dir}/tests/kvnDbCompositeCurveTests.cpp
  ${curves_dir}/tests/kvnSplineCreationTests.cpp
  ${curves_dir}/tests/kvnSplineGripsTests.cpp
  ${curves_dir}/tests/kvnCurveAdapterTests.cpp
  ${curves_dir}/tests/kvnDbXNurbsTests.cpp
  ${curves_dir}/tests/kvnDbCurvePETests.cpp
  ${curves_dir}/tests/kvnShapeBoundaryCurvesTests.cpp
  ${curves_dir}/tests/kvnOCXSplineOpsTests.cpp
  ${curves_dir}/tests/kvnClipperCurveOffsetsTests.cpp
  LIBS kvnDbCore kvnRecordingFiler TKPrim
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests ${cadutils_dir}/tests
    ${occbridge_dir}/tests)

kvn_add_test(kvnCurvesPropsTests GUI SOURCES ${curves_dir}/tests/kvnSplinePropsTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests)

# Spline edits append points computed from points of the same array.
kvn_add_memcheck(kvnCurvesTests "CurvesTest.*")
kvn_add_memcheck(kvnCurvesPropsTests "SplinePropsTest.*")

kvn_add_test(kvnXNurbsViewTests GUI SOURCES ${curves_dir}/tests/kvnDbXNurbsViewTests.cpp
  ${curves_dir}/tests/kvnSplineTrackerViewTests.cpp ${curves_dir}/tests/kvnSplineTerrainGripsTests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests)
