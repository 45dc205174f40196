# Multi-representation blocks and the property sources around them.
set(xblock_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_xblock MODULE kvnDbCore DIR ${xblock_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_editinghelpers kvnDbCore_fbx kvnDbCore_picking)
target_sources(kvnDbCore_xblock PRIVATE ${xblock_dir}/kvnDrawingCopy.cpp ${xblock_dir}/kvnDrawingCopy.h)
target_sources(kvnDbCore_xblock PRIVATE ${xblock_dir}/kvnXmlPropNResEntity.h ${xblock_dir}/kvnXmlPropNResEntity.cpp
  ${xblock_dir}/kvnDbXBlock.h ${xblock_dir}/kvnDbXBlock.cpp
  ${xblock_dir}/kvnOdDbXBlocksManager.h ${xblock_dir}/kvnOdDbXBlocksManager.cpp
  ${xblock_dir}/kvnLibraryItemPath.h
  ${xblock_dir}/kvnXBlockLookup.cpp ${xblock_dir}/kvnXBlockPackages.cpp ${xblock_dir}/kvnXBlockRepair.cpp ${xblock_dir}/kvnXBlockReload.cpp
  ${xblock_dir}/kvnXBlockDefinitionPanels.h ${xblock_dir}/kvnXBlockDefinitionPanels.cpp
  ${xblock_dir}/xBlockDefFilterProxyModel.h ${xblock_dir}/xBlockDefFilterProxyModel.cpp
  ${xblock_dir}/kvnXBlockAnimations.cpp ${xblock_dir}/OdDbXmlPropMultiblocks.h ${xblock_dir}/OdDbXmlPropMultiblocks.cpp
  ${xblock_dir}/kvnImageServices.h ${xblock_dir}/kvnImageServices.cpp ${xblock_dir}/kvnXBlockDraw.cpp
  ${xblock_dir}/kvnXBlockInstances.cpp ${xblock_dir}/kvnXBlockBinding.cpp
  ${xblock_dir}/kvnDbStarImagePolygon.h ${xblock_dir}/kvnDbStarImagePolygon.cpp ${xblock_dir}/kvnXBlockExplode.cpp
  ${xblock_dir}/kvnXBlockReplace.h ${xblock_dir}/kvnXBlockReplace.cpp
  ${xblock_dir}/OdDbXmlPropStarImagePolygonWrapper.h ${xblock_dir}/OdDbXmlPropStarImagePolygonWrapper.cpp)
target_link_libraries(kvnDbCore PRIVATE kvnSafeArchive kvnBoundedImage)
target_link_libraries(kvnDbCore_xblock PRIVATE kvnSafeArchive kvnBoundedImage)
target_include_directories(kvnDbCore PUBLIC ${xblock_dir})

kvn_add_test(kvnXBlockTests GUI SOURCES ${xblock_dir}/tests/kvnXmlPropNResEntityTests.cpp
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)

kvn_add_test(kvnXBlockEntityTests GUI SOURCES ${xblock_dir}/tests/kvnDbXBlockTests.cpp
  ${xblock_dir}/tests/kvnXBlockDescriptorTests.cpp ${xblock_dir}/tests/kvnXBlockTestFixture.h
  ${xblock_dir}/tests/kvnXBlockContentTests.cpp ${xblock_dir}/tests/kvnXBlockLookupTests.cpp
  ${xblock_dir}/tests/kvnXBlockPackageTests.cpp ${xblock_dir}/tests/kvnXBlockAnimationTests.cpp
  ${xblock_dir}/tests/kvnImageServicesTests.cpp ${xblock_dir}/tests/kvnXBlockDrawTests.cpp
  ${xblock_dir}/tests/kvnXBlockInstanceTests.cpp ${xblock_dir}/tests/kvnXBlockBindingTests.cpp
  ${xblock_dir}/tests/kvnStarImagePolygonTests.cpp ${xblock_dir}/tests/kvnXBlockRepairTests.cpp
  ${xblock_dir}/tests/kvnXBlockReplaceTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeEngineRender.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore kvnSafeArchive QuaZip::QuaZip assimp::assimp
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${xblock_dir}/tests ${CMAKE_SOURCE_DIR}/common/archive/tests ${CMAKE_SOURCE_DIR}/platform/fbx/tests
    ${CMAKE_SOURCE_DIR}/common/image/tests)

kvn_add_test(kvnXBlockPropSourceTests GUI SOURCES ${xblock_dir}/tests/kvnXBlockPropSourceTests.cpp
  ${xblock_dir}/tests/kvnStarImagePageTests.cpp
  ${xblock_dir}/tests/kvnXBlockTestFixture.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeEngineRender.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${xblock_dir}/tests ${CMAKE_SOURCE_DIR}/common/image/tests)

if(KVN_BUILD_TESTS)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
  kvn_add_test(kvnXBlockFilterModelTests GUI SOURCES ${xblock_dir}/tests/xBlockDefFilterProxyModelTests.cpp
    LIBS kvnTestApplicationMain kvnDbCore Qt5::Widgets Qt5::Test
    INCLUDES ${CMAKE_SOURCE_DIR}/common/image/tests)
endif()
