# The library's Qt classes whose behaviour comes with their own topics.
set(qtobjects_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_qtobjects MODULE kvnDbCore DIR ${qtobjects_dir} DEPENDS kvnDbCore_polymesh)
target_sources(kvnDbCore_qtobjects PRIVATE ${qtobjects_dir}/kvnDbQtObjects.h ${qtobjects_dir}/kvnDbQtObjects.cpp

  ${qtobjects_dir}/kvnKeepAwake.h ${qtobjects_dir}/kvnKeepAwake.cpp)
target_include_directories(kvnDbCore PUBLIC ${qtobjects_dir})
find_package(Qt5 5.15 REQUIRED COMPONENTS DBus)
target_link_libraries(kvnDbCore PUBLIC Qt5::Widgets PRIVATE Qt5::DBus)
target_link_libraries(kvnDbCore_qtobjects PUBLIC Qt5::Widgets PRIVATE Qt5::DBus)
kvn_add_test(kvnDbQtObjectsTests GUI SOURCES ${qtobjects_dir}/tests/kvnDbQtObjectsTests.cpp
  LIBS kvnTestApplicationMain kvnDbCore)
