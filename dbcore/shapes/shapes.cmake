# The command utilities and the area-shape base.
set(shapes_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_shapes MODULE kvnDbCore DIR ${shapes_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_editinghelpers kvnDbCore_entityprops kvnOccBridge kvnDbCore_xblock)
target_sources(kvnDbCore_shapes PRIVATE ${shapes_dir}/kvnShapeCommandSet.h)
target_sources(kvnDbCore_shapes PRIVATE ${shapes_dir}/kvnShapeBooleanCommand.cpp ${shapes_dir}/kvnShapeBooleanCommand.h)
target_sources(kvnDbCore_shapes PRIVATE
  ${shapes_dir}/kvnCommandUtilities.h ${shapes_dir}/kvnCommandUtilities.cpp
  ${shapes_dir}/kvnDbPolyShapeBase.h ${shapes_dir}/kvnDbPolyShapeBase.cpp
  ${shapes_dir}/kvnDbPolyShapeResults.cpp
  ${shapes_dir}/kvnShapeHatchFields.h ${shapes_dir}/kvnShapeHatchFields.cpp
  ${shapes_dir}/kvnDbPolyShapeParts.cpp
  ${shapes_dir}/kvnDbPolyShape.h ${shapes_dir}/kvnDbPolyShape.cpp
  ${shapes_dir}/kvnShapeCommands.cpp
  ${shapes_dir}/kvnRoofSolver.h ${shapes_dir}/kvnRoofSolver.cpp
  ${shapes_dir}/kvnDbPitchedRoof.h ${shapes_dir}/kvnDbPitchedRoof.cpp
  ${shapes_dir}/OdDbXmlPropPitchedRoof.h ${shapes_dir}/OdDbXmlPropPitchedRoof.cpp
  ${shapes_dir}/OdDbXmlPropPolyShape.h ${shapes_dir}/OdDbXmlPropPolyShape.cpp
  ${shapes_dir}/kvnPlaneUtilities.h ${shapes_dir}/kvnPlaneUtilities.cpp
  ${shapes_dir}/kvnDb2DShape.h ${shapes_dir}/kvnDb2DShape.cpp
  ${shapes_dir}/OdDbXmlProp2dRect.h ${shapes_dir}/OdDbXmlProp2dRect.cpp

  ${shapes_dir}/../occbridge/kvnDbCurveContainer.h
)
target_include_directories(kvnDbCore PUBLIC ${shapes_dir} ${shapes_dir}/../picking)

kvn_add_test(kvnShapesTests SOURCES
  ${shapes_dir}/tests/kvnCommandUtilitiesTests.cpp
  ${shapes_dir}/tests/kvnDbPolyShapeBaseTests.cpp
  ${shapes_dir}/tests/kvnDbPolyShapeResultsTests.cpp
  ${shapes_dir}/tests/kvnDbPolyShapeTests.cpp
  ${shapes_dir}/tests/kvnShapeBooleanCommandTests.cpp
  ${shapes_dir}/tests/kvnDbPolyShapePartsTests.cpp
  ${shapes_dir}/tests/kvnRoofSolverTests.cpp
  ${shapes_dir}/tests/kvnDbPitchedRoofTests.cpp
  ${shapes_dir}/tests/kvnShapesDrawingFileTests.cpp
  ${shapes_dir}/tests/kvnDb2DShapeTests.cpp
  LIBS kvnDbCore kvnRecordingFiler TKPrim
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests)

kvn_add_test(kvnShapesPropsTests GUI SOURCES ${shapes_dir}/tests/kvnShapePropsTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/app/propservices ${CMAKE_SOURCE_DIR}/dbcore/curves/tests)
