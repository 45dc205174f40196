# CAD interaction utilities shared by every module: the property description
# writer and the property source bases.
set(cadutils_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE
  ${cadutils_dir}/OdPropContext.h ${cadutils_dir}/OdPropContext.cpp
  ${cadutils_dir}/OdPropBase.h ${cadutils_dir}/OdPropBase.cpp
  ${cadutils_dir}/ConfigurablePropBase.h ${cadutils_dir}/ConfigurablePropBase.cpp
  ${cadutils_dir}/ConfigurableMagicPanel.h ${cadutils_dir}/ConfigurableMagicPanel.cpp
  ${cadutils_dir}/ConfigurablePropSimpleDialog.h ${cadutils_dir}/ConfigurablePropSimpleDialog.cpp
  ${cadutils_dir}/EdgeLoopBuilder.h ${cadutils_dir}/EdgeLoopBuilder.cpp
  ${cadutils_dir}/kvnPolys.h ${cadutils_dir}/kvnPolys.cpp)
target_include_directories(kvnDbCore PUBLIC ${cadutils_dir})
target_sources(kvnDbCore PRIVATE ${cadutils_dir}/kvnModelSpaceVisitor.h ${cadutils_dir}/kvnModelSpaceVisitor.cpp)
target_link_libraries(kvnDbCore PUBLIC OdDb kvnInterfaces Qt5::Core)

kvn_add_test(kvnCadUtilsTests SOURCES ${cadutils_dir}/tests/OdPropContextTests.cpp
  ${cadutils_dir}/tests/EdgeLoopBuilderTests.cpp ${cadutils_dir}/tests/kvnPolysTests.cpp LIBS kvnDbCore Qt5::Xml)
if(TARGET kvnCadUtilsTests)
  target_include_directories(kvnCadUtilsTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
endif()
