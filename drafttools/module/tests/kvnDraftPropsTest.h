#ifndef KVN_DRAFT_PROPS_TEST_H
#define KVN_DRAFT_PROPS_TEST_H

// A draft console test with the recording application properties
// registered while the platform runs.
#include "kvnDraftConsoleTest.h"
#include "kvnRecordingAppProps.h"

#include "IkvnAppProps.h"

#include <QSettings>

#include <vector>

class kvnDraftPropsTest : public kvnDraftConsoleTest
{
protected:
  // The platform, the editor named so and the properties service; the
  // modules are the test's to load.
  void startWithProps(const OdChar* editorName)
  {
    startPlatform();
    startEditor(editorName);
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  // The same and the console with the draft tools, no view system.
  void startDraftTools(const OdChar* editorName)
  {
    startWithProps(editorName);
    ASSERT_NO_FATAL_FAILURE(loadDraftModules(false));
  }
  void stopWithProps()
  {
    stopDraftTools();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
  }
  // startDraftTools in a new drawing, the commands' stored options under the
  // roots removed; stopClearingOptions removes them again and stops.
  void startClearingOptions(const OdChar* editorName, std::vector<OdString> optionRoots)
  {
    m_optionRoots = std::move(optionRoots);
    ASSERT_NO_FATAL_FAILURE(startDraftTools(editorName));
    clearOptions();
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  void stopClearingOptions()
  {
    clearOptions();
    stopWithProps();
  }
  void clearOptions() const
  {
    for (const OdString& root : m_optionRoots)
      settings().remove(root.toQString());
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  kvnRecordingAppProps m_props;
  std::vector<OdString> m_optionRoots;
};

#endif
