# The assets spawner: the spawn entry record, the spawner entity, its
# placement on the terrain and around objects, its page and its commands.
set(spawner_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_spawner MODULE kvnDbCore DIR ${spawner_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_capture kvnDbCore_curves kvnOccBridge kvnDbCore_picking kvnDbCore_shapes kvnDbCore_xblock)
target_sources(kvnDbCore_spawner PRIVATE ${spawner_dir}/kvnSpawnerCommandSet.h)
target_sources(kvnDbCore_spawner PRIVATE ${spawner_dir}/AssetSpawnInfo.h ${spawner_dir}/AssetSpawnInfo.cpp
  ${spawner_dir}/kvnDbAssetsSpawner.h ${spawner_dir}/kvnDbAssetsSpawner.cpp
  ${spawner_dir}/kvnSpawnPlacement.h ${spawner_dir}/kvnSpawnPlacement.cpp
  ${spawner_dir}/OdDbXmlPropAssetsSpawner.h ${spawner_dir}/OdDbXmlPropAssetsSpawner.cpp
  ${spawner_dir}/kvnSpawnerLink.h ${spawner_dir}/kvnSpawnerLink.cpp
  ${spawner_dir}/kvnSpawnerCommands.cpp)
target_include_directories(kvnDbCore PUBLIC ${spawner_dir})

kvn_add_test(kvnSpawnerTests GUI SOURCES ${spawner_dir}/tests/kvnSpawnerFixture.h
  ${spawner_dir}/tests/kvnAssetSpawnInfoTests.cpp ${spawner_dir}/tests/kvnDbAssetsSpawnerTests.cpp
  ${spawner_dir}/tests/kvnSpawnPlacementTests.cpp ${spawner_dir}/tests/kvnSpawnerPageTests.cpp
  ${spawner_dir}/tests/kvnSpawnerCommandsTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
  ${CMAKE_SOURCE_DIR}/dbcore/commands/tests/kvnFakeCatalog.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeTerrainModeller.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore kvnTestSupport Qt5::Xml
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/commands/tests ${spawner_dir}/tests)
