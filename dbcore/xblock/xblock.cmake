# Multi-representation blocks and the property sources around them.
set(xblock_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE ${xblock_dir}/kvnXmlPropNResEntity.h ${xblock_dir}/kvnXmlPropNResEntity.cpp)
target_include_directories(kvnDbCore PUBLIC ${xblock_dir})

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnXBlockTests GUI SOURCES ${xblock_dir}/tests/kvnXmlPropNResEntityTests.cpp
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml)
  if(TARGET kvnXBlockTests)
    target_include_directories(kvnXBlockTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
  endif()
endif()
