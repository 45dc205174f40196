#ifndef KVN_DIM_TEMPLATES_FOLDER_TEST_H
#define KVN_DIM_TEMPLATES_FOLDER_TEST_H

// A draft console test whose templates folder is a temporary folder of its
// own, with host services of its own while the platform runs.
#include "../../../module/tests/kvnDraftConsoleTest.h"

#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"

#include <QString>
#include <QTemporaryDir>

class kvnDimTemplatesFolderTest : public kvnDraftConsoleTest
{
protected:
  // The folder named in the settings, the platform started, the host services set.
  void startInTemplatesFolder()
  {
    ASSERT_TRUE(m_dir.isValid());
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), m_dir.path());
    startPlatform();
    app()->hostServices = &m_services;
  }
  // After the platform stopped.
  void forgetTemplatesFolder()
  {
    app()->hostServices = nullptr;
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
  }
  // The unit's built-in default template in the folder.
  QString defaultOf(int code) const
  {
    return m_dir.path() + QStringLiteral("/DimensionStyleTemplates/") + QString::number(code) +
           QStringLiteral("/Default.dwt");
  }

  QTemporaryDir m_dir;
  OdStaticRxObject<ExHostAppServices> m_services;
};

#endif
