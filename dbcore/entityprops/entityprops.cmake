# Property sources of the standard entities: the general entity page and the text pages.
set(entityprops_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_entityprops MODULE kvnDbCore DIR ${entityprops_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_editinghelpers kvnOccBridge kvnDbCore_picking kvnDbCore_polymesh kvnDbCore_texts kvnDbCore_xblock)
target_link_libraries(kvnDbCore_entityprops PRIVATE kvnBoundedImage)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlDbEntity.h ${entityprops_dir}/OdDbXmlDbEntity.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnTextPropHelpers.h ${entityprops_dir}/kvnTextPropHelpers.cpp
  ${entityprops_dir}/OdDbXmlDbText.h ${entityprops_dir}/OdDbXmlDbText.cpp
  ${entityprops_dir}/OdDbXmlDbMText.h ${entityprops_dir}/OdDbXmlDbMText.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropModify3D.h ${entityprops_dir}/OdDbXmlPropModify3D.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnModify3DPropertiesExtension.h
  ${entityprops_dir}/kvnModify3DPropertiesExtension.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnHatchPropHelpers.h ${entityprops_dir}/kvnHatchPropHelpers.cpp)
target_include_directories(kvnDbCore PUBLIC ${entityprops_dir})
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnEntityMeasures.h ${entityprops_dir}/kvnCurveSegments.h
  ${entityprops_dir}/kvnCurveSegments.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnPropEditRefusal.h ${entityprops_dir}/kvnPropEditRefusal.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropHatch.h ${entityprops_dir}/OdDbXmlPropHatch.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropLight.h ${entityprops_dir}/OdDbXmlPropLight.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbLightGripPointsPE.h ${entityprops_dir}/OdDbLightGripPointsPE.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropLightsContainer.h
  ${entityprops_dir}/OdDbXmlPropLightsContainer.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/overrules/kvnDrawOverrules.h
  ${entityprops_dir}/overrules/kvnDrawOverrules.cpp)
target_include_directories(kvnDbCore PUBLIC ${entityprops_dir}/overrules)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/OdDbXmlPropsRasterImage.h ${entityprops_dir}/OdDbXmlPropsRasterImage.cpp)
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnModify3DPropertiesExtension.h
  ${entityprops_dir}/kvnModify3DPropertiesExtension.cpp ${entityprops_dir}/kvnDbAssignedMaterialEditor.h
  ${entityprops_dir}/kvnPropSourceRegistration.h)

# The pictures of the hatch pattern names (":/HatchPatternIcons/"), drawn by
# our generator in the build and compiled into the main program.
add_executable(kvnHatchPatternIconGenerator ${entityprops_dir}/icons/kvnHatchPatternIconGenerator.cpp)
target_link_libraries(kvnHatchPatternIconGenerator PRIVATE Qt5::Gui)
set_target_properties(kvnHatchPatternIconGenerator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(hatch_icons_out ${CMAKE_CURRENT_BINARY_DIR}/hatch_pattern_icons)
set(hatch_icons_qrc ${hatch_icons_out}/kvnHatchPatternIcons.qrc)
add_custom_command(OUTPUT ${hatch_icons_qrc}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:kvnHatchPatternIconGenerator> ${hatch_icons_out}
  DEPENDS kvnHatchPatternIconGenerator
  COMMENT "Drawing the hatch pattern pictures")
set(hatch_icons_rcc ${hatch_icons_out}/qrc_kvnHatchPatternIcons.cpp)
add_custom_command(OUTPUT ${hatch_icons_rcc}
  COMMAND Qt5::rcc --name kvnHatchPatternIcons -o ${hatch_icons_rcc} ${hatch_icons_qrc}
  DEPENDS ${hatch_icons_qrc}
  COMMENT "Packing the hatch pattern pictures")
set_source_files_properties(${hatch_icons_rcc} PROPERTIES SKIP_AUTOGEN ON GENERATED ON)
add_library(kvnHatchPatternIcons STATIC ${hatch_icons_rcc})
set_target_properties(kvnHatchPatternIcons PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
target_link_libraries(kvnHatchPatternIcons PUBLIC Qt5::Core)

kvn_add_test(kvnEntityPropsTests GUI SOURCES ${entityprops_dir}/tests/OdDbXmlDbEntityTests.cpp
  ${entityprops_dir}/tests/kvnHatchPropHelpersTests.cpp ${entityprops_dir}/tests/kvnTextPagesTests.cpp
  ${entityprops_dir}/tests/kvnPropPageTesting.h ${entityprops_dir}/tests/OdDbXmlPropHatchTests.cpp
  ${entityprops_dir}/tests/kvnHatchPatternIconsTesting.h
  ${entityprops_dir}/tests/OdDbXmlPropLightTests.cpp
  ${entityprops_dir}/tests/kvnCurveSegmentsTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropLightsContainerTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropModify3DTests.cpp
  ${entityprops_dir}/tests/OdDbXmlPropsRasterImageTests.cpp
  ${entityprops_dir}/overrules/tests/kvnDrawOverrulesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml kvnHatchPatternIcons
  DEPENDS kvnTextEditor
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/texts/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests ${cadutils_dir}/tests)

# Through the module: kvnDbCore loaded by name registers the page and takes it back.
kvn_add_test(kvnEntityPropsModuleTests GUI SOURCES ${entityprops_dir}/tests/kvnEntityPropsModuleTests.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnAppPropServices
  DEPENDS kvnDbCore)

# The filter of the IES profile chooser, named by light property sources.
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/IESFilesFilterProxyModel.h ${entityprops_dir}/IESFilesFilterProxyModel.cpp)
kvn_add_test(kvnFileFilterModelsTests GUI SOURCES ${entityprops_dir}/tests/kvnFileFilterModelsTests.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/common/image/tests
  DEPENDS kvnDbCore)

# Light grips in the document view of the view system's stand-in.
kvn_add_test(kvnLightGripsTests GUI SOURCES ${entityprops_dir}/tests/OdDbLightGripPointsPETests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)

# The sun's position for a date, a time and a site.
target_sources(kvnDbCore_entityprops PRIVATE ${entityprops_dir}/kvnSolarPosition.h ${entityprops_dir}/kvnSolarPosition.cpp)
kvn_add_test(kvnSolarPositionTests SOURCES ${entityprops_dir}/tests/kvnSolarPositionTests.cpp LIBS kvnDbCore)
