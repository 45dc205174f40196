# Texture mapping spaces, compiled into kvnDbCore with the geometry bridge.
set(texturing_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnOccBridge PRIVATE
  ${texturing_dir}/kvnTexturedFaces.h ${texturing_dir}/kvnTexturedFaces.cpp
  ${texturing_dir}/kvnTextureSpace.h ${texturing_dir}/kvnTextureSpace.cpp
  ${texturing_dir}/kvnOCTextureManager.h ${texturing_dir}/kvnOCTextureManager.cpp
  ${texturing_dir}/kvnTextureSpaceOnCurve.h ${texturing_dir}/kvnTextureSpaceOnCurve.cpp
  ${texturing_dir}/kvnOCTextureGroups.cpp)
target_include_directories(kvnOccBridge PUBLIC ${texturing_dir})
target_include_directories(kvnDbCore PUBLIC ${texturing_dir})

kvn_add_test(kvnTexturingTests SOURCES ${texturing_dir}/tests/kvnTextureSpaceTests.cpp
  ${texturing_dir}/tests/kvnTexturedFacesTests.cpp ${texturing_dir}/tests/kvnMeshingTests.cpp
  ${texturing_dir}/tests/kvnTextureSpaceOnCurveTests.cpp ${texturing_dir}/tests/kvnOCTextureGroupsTests.cpp
  LIBS kvnDbCore)
if(TARGET kvnTexturingTests)
  target_include_directories(kvnTexturingTests PRIVATE ${texturing_dir}/../occbridge/tests)
endif()
