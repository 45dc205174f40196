#ifndef KVN_REGISTERED_PROJECT_H
#define KVN_REGISTERED_PROJECT_H
// A project in a scratch folder ("project" in it), the application's
// project service while it lives.
#include "kvnFakeProjectManager.h"

#include <QTemporaryDir>

class kvnRegisteredProject
{
public:
  kvnRegisteredProject() : projects(dir.filePath(QStringLiteral("project")))
  {
    IkvnServices::instance()->registerService(serviceId(), &projects);
  }
  ~kvnRegisteredProject() { IkvnServices::instance()->unregisterService(serviceId(), &projects); }
  kvnRegisteredProject(const kvnRegisteredProject&) = delete;
  kvnRegisteredProject& operator=(const kvnRegisteredProject&) = delete;

  QTemporaryDir dir;
  kvnFakeProjectManager projects;

private:
  static QString serviceId() { return QString::fromLatin1(IkvnProjectManager::serviceId()); }
};

#endif
