# Texture mapping spaces over the geometry bridge, and the material slots.
set(texturing_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_texturing MODULE kvnDbCore DIR ${texturing_dir} DEPENDS kvnOccBridge)
target_sources(kvnDbCore_texturing PRIVATE ${texturing_dir}/kvnOCTexturedPrisms.h ${texturing_dir}/kvnOCTexturedPrisms.cpp)
target_sources(kvnDbCore_texturing PRIVATE
  ${texturing_dir}/kvnTexturedFaces.h ${texturing_dir}/kvnTexturedFaces.cpp
  ${texturing_dir}/kvnCurveStations.h ${texturing_dir}/kvnCurveStations.cpp
  ${texturing_dir}/kvnTextureSpace.h ${texturing_dir}/kvnTextureSpace.cpp
  ${texturing_dir}/kvnOCTextureManager.h ${texturing_dir}/kvnOCTextureManager.cpp
  ${texturing_dir}/kvnTextureSpaceOnCurve.h ${texturing_dir}/kvnTextureSpaceOnCurve.cpp
  ${texturing_dir}/kvnOCTextureGroups.cpp
  ${texturing_dir}/kvnOdDbExUtil.h ${texturing_dir}/kvnOdDbExUtil.cpp)
target_include_directories(kvnDbCore PUBLIC ${texturing_dir})

kvn_add_test(kvnTexturingTests SOURCES ${texturing_dir}/tests/kvnTextureSpaceTests.cpp
  ${texturing_dir}/tests/kvnTexturedFacesTests.cpp ${texturing_dir}/tests/kvnMeshingTests.cpp
  ${texturing_dir}/tests/kvnTextureSpaceOnCurveTests.cpp ${texturing_dir}/tests/kvnOCTextureGroupsTests.cpp
  ${texturing_dir}/tests/kvnCurveStationsTests.cpp ${texturing_dir}/tests/kvnOdDbExUtilTests.cpp
  LIBS kvnDbCore
  INCLUDES ${texturing_dir}/../occbridge/tests ${CMAKE_SOURCE_DIR}/platform/db/tests)

# The material slots, with the application's services.
target_sources(kvnDbCore_texturing PRIVATE ${texturing_dir}/kvnOCMaterialManager.h ${texturing_dir}/kvnOCMaterialManager.cpp)

kvn_add_test(kvnMaterialSlotsTests GUI SOURCES ${texturing_dir}/tests/kvnOCMaterialManagerTests.cpp
  ${texturing_dir}/tests/kvnFakeMaterialService.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${texturing_dir}/tests)
