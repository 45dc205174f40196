# FBX scene objects: the scene descriptor, the scene wrapper entity with its
# loading and mesh extraction, the FBX import, and their registration.
set(fbx_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_fbx MODULE kvnDbCore DIR ${fbx_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_picking kvnDbCore_polymesh)
target_sources(kvnDbCore_fbx PRIVATE ${fbx_dir}/kvnFbxCommandSet.h)
find_package(OpenMP)
find_package(assimp REQUIRED)
target_sources(kvnDbCore_fbx PRIVATE
  ${fbx_dir}/kvnFbxEntityInterfaces.h
  ${fbx_dir}/kvnDbFbxSceneDescriptor.h ${fbx_dir}/kvnDbFbxSceneDescriptor.cpp
  ${fbx_dir}/kvnDbFbxSceneWrapper.h ${fbx_dir}/kvnDbFbxSceneWrapper.cpp
  ${fbx_dir}/kvnDbFbxSceneWrapperFiling.cpp
  ${fbx_dir}/kvnDbFbxSceneDrawing.cpp ${fbx_dir}/kvnDbFbxScenePicking.cpp ${fbx_dir}/kvnDbFbxSceneDeformation.cpp
  ${fbx_dir}/OdDbXmlPropFbxSceneWrapper.h ${fbx_dir}/OdDbXmlPropFbxSceneWrapper.cpp
  ${fbx_dir}/kvnFbxAnimationCommand.cpp ${fbx_dir}/kvnDbFbxSceneMaterials.cpp
  ${fbx_dir}/kvnDbFbxImport.h ${fbx_dir}/kvnDbFbxImport.cpp
  ${fbx_dir}/kvnDbFbxRegistration.h ${fbx_dir}/kvnDbFbxRegistration.cpp)
target_include_directories(kvnDbCore PUBLIC ${fbx_dir})
target_link_libraries(kvnDbCore PUBLIC OdFbx OdDb OdGi kvnInterfaces Qt5::Core)
target_link_libraries(kvnDbCore_fbx PUBLIC OdFbx OdDb OdGi kvnInterfaces Qt5::Core)
target_link_libraries(kvnDbCore PRIVATE kvnBoundedImage)
target_link_libraries(kvnDbCore_fbx PRIVATE kvnBoundedImage)
if(OpenMP_CXX_FOUND)
  target_link_libraries(kvnDbCore PRIVATE OpenMP::OpenMP_CXX)
  target_link_libraries(kvnDbCore_fbx PRIVATE OpenMP::OpenMP_CXX)
endif()

kvn_add_test(kvnDbFbxTests GUI
  SOURCES ${fbx_dir}/tests/kvnDbFbxTests.cpp ${fbx_dir}/tests/kvnDbFbxSceneTests.cpp
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnAppPropServices kvnDbCore assimp::assimp Qt5::Xml
    $<$<TARGET_EXISTS:OpenMP::OpenMP_CXX>:OpenMP::OpenMP_CXX>
  INCLUDES ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/platform/fbx/tests
  DEFINES KVN_FBX_FIXTURES="${CMAKE_SOURCE_DIR}/platform/fbx/tests/fixtures")
