# Texts: the placement tracker, the style panel, the text commands and the rich-text entity.
set(texts_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_texts MODULE kvnDbCore DIR ${texts_dir} DEPENDS kvnDbCore_cadutils)
target_sources(kvnDbCore_texts PRIVATE ${texts_dir}/kvnTextCommandSet.h)
target_sources(kvnDbCore_texts PRIVATE ${texts_dir}/kvnDbTextRTF.h ${texts_dir}/kvnDbTextRTF.cpp
  ${texts_dir}/kvnStringTracker.h ${texts_dir}/kvnStringTracker.cpp
  ${texts_dir}/kvnRtfEditing.h ${texts_dir}/kvnRtfEditing.cpp
  ${texts_dir}/kvnTextStylePanel.h ${texts_dir}/kvnTextStylePanel.cpp
  ${texts_dir}/kvnTextCommands.h ${texts_dir}/kvnTextCommands.cpp)
target_include_directories(kvnDbCore PUBLIC ${texts_dir})

kvn_add_test(kvnTextsTests GUI SOURCES ${texts_dir}/tests/kvnDbTextRTFTests.cpp
  ${texts_dir}/tests/kvnStringTrackerTests.cpp ${texts_dir}/tests/kvnTextCommandTests.cpp
  ${texts_dir}/tests/kvnScriptedEditor.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore
  DEPENDS kvnTextEditor kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/platform/ed/tests)
