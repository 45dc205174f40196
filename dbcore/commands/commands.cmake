# Editing and insertion commands: the keyword prompt and the rectangle command.
set(commands_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE ${commands_dir}/kvnKeywordPrompt.h ${commands_dir}/kvnKeywordPrompt.cpp
  ${commands_dir}/kvnShape2dCommand.h ${commands_dir}/kvnShape2dCommand.cpp)
target_include_directories(kvnDbCore PUBLIC ${commands_dir})

kvn_add_test(kvnRectangleCommandTests GUI SOURCES
  ${commands_dir}/tests/kvnKeywordPromptTests.cpp ${commands_dir}/tests/kvnShape2dCommandTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore TKPrim)
if(TARGET kvnRectangleCommandTests)
  target_include_directories(kvnRectangleCommandTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/platform/ed/tests)
endif()
