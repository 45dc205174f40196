# The grip and object snap managers of the document views, and the text drawn to read forwards.
set(grips_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_grips MODULE kvnDbCore DIR ${grips_dir})
target_sources(kvnDbCore_grips PRIVATE
  ${grips_dir}/OdExGripData.h ${grips_dir}/OdExGripData.cpp
  ${grips_dir}/OdExGripManager.h ${grips_dir}/OdBaseGripManager.cpp ${grips_dir}/OdBaseGripSharing.cpp ${grips_dir}/OdBaseGripHelpers.h ${grips_dir}/OdExGripManager.cpp
  ${grips_dir}/OSnapManager.h ${grips_dir}/OSnapManager.cpp
  ${grips_dir}/kvnReadableText.h ${grips_dir}/kvnReadableText.cpp)

kvn_add_test(kvnGripsTests GUI SOURCES ${grips_dir}/tests/kvnGripManagerTests.cpp
  ${grips_dir}/tests/kvnSnapManagerTests.cpp
  ${grips_dir}/tests/kvnGripTestFixture.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/platform/ed/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
