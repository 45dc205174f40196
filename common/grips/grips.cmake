# The grip and object snap managers of the document views (compiled into kvnDbCore).
set(grips_dir ${CMAKE_SOURCE_DIR}/common/grips)
target_sources(kvnDbCore PRIVATE
  ${grips_dir}/OdExGripData.h ${grips_dir}/OdExGripData.cpp
  ${grips_dir}/OdExGripManager.h ${grips_dir}/OdBaseGripManager.cpp ${grips_dir}/OdBaseGripSharing.cpp ${grips_dir}/OdBaseGripHelpers.h ${grips_dir}/OdExGripManager.cpp
  ${grips_dir}/OSnapManager.h ${grips_dir}/OSnapManager.cpp)

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnGripsTests GUI SOURCES ${grips_dir}/tests/kvnGripManagerTests.cpp
    ${grips_dir}/tests/kvnSnapManagerTests.cpp
    ${grips_dir}/tests/kvnGripTestFixture.h ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
    LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore)
  if(TARGET kvnGripsTests)
    target_include_directories(kvnGripsTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
      ${CMAKE_SOURCE_DIR}/platform/ed/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
    add_dependencies(kvnGripsTests kvnViewSystem)
  endif()
endif()
