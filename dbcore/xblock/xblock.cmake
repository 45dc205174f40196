# Multi-representation blocks and the property sources around them.
set(xblock_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE ${xblock_dir}/kvnXmlPropNResEntity.h ${xblock_dir}/kvnXmlPropNResEntity.cpp
  ${xblock_dir}/kvnDbXBlock.h ${xblock_dir}/kvnDbXBlock.cpp
  ${xblock_dir}/kvnOdDbXBlocksManager.h ${xblock_dir}/kvnOdDbXBlocksManager.cpp
  ${xblock_dir}/kvnXBlockLookup.cpp ${xblock_dir}/kvnXBlockPackages.cpp)
target_link_libraries(kvnDbCore PRIVATE kvnSafeArchive)
target_include_directories(kvnDbCore PUBLIC ${xblock_dir})

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnXBlockTests GUI SOURCES ${xblock_dir}/tests/kvnXmlPropNResEntityTests.cpp
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml)
  if(TARGET kvnXBlockTests)
    target_include_directories(kvnXBlockTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
  endif()
endif()

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnXBlockEntityTests GUI SOURCES ${xblock_dir}/tests/kvnDbXBlockTests.cpp
    ${xblock_dir}/tests/kvnXBlockDescriptorTests.cpp ${xblock_dir}/tests/kvnXBlockTestFixture.h
    ${xblock_dir}/tests/kvnXBlockContentTests.cpp ${xblock_dir}/tests/kvnXBlockLookupTests.cpp
    ${xblock_dir}/tests/kvnXBlockPackageTests.cpp
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore kvnSafeArchive)
  if(TARGET kvnXBlockEntityTests)
    target_link_libraries(kvnXBlockEntityTests PRIVATE QuaZip::QuaZip)
    target_include_directories(kvnXBlockEntityTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
      ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${xblock_dir}/tests)
  endif()
endif()
