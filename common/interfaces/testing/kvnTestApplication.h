#ifndef KVN_TEST_APPLICATION_H
#define KVN_TEST_APPLICATION_H

// A QApplication implementing the registry part of IkvnApplication, for tests
// of modules that find their services through the application. Test programs
// get one for the whole run by linking kvnTestApplicationMain (in place of
// the plain test main); it registers itself as "kvn.IApplication".
#include "IkvnApplication.h"
#include "kvnServiceRegistry.h"

#include <QApplication>

class kvnTestApplication : public QApplication, public IkvnApplication
{
  Q_OBJECT
  Q_INTERFACES(IkvnApplication)

public:
  kvnTestApplication(int& argc, char** argv);
  ~kvnTestApplication() override;

  // The running test application, or null.
  static kvnTestApplication* instance();

  bool registerService(const QString& registration, QObject* object) override;
  bool unregisterService(const QString& registration, QObject* object) override;
  QList<QPointer<QObject>> findServices(const QString& id) const override;
  QObject* findService(const QString& id) const override;
  void broadcastRefresh(const QString& topic, const QString& data, int flag) override;
  using IkvnApplication::broadcastRefresh;

  kvnServiceRegistry& registry() { return m_registry; }

private:
  kvnServiceRegistry m_registry;
};

#endif
