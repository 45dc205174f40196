#ifndef KVN_TEST_APPLICATION_H
#define KVN_TEST_APPLICATION_H

// A QApplication with the service registry, for tests of modules that find
// their services through the application. Test programs get one for the
// whole run by linking kvnTestApplicationMain (in place of the plain test
// main); it registers itself as "kvn.IApplication" and one service object
// per service (kvnTestApplicationServices.h), which answer from what tests
// set on the application (kvnTestAnswers).
#include "IkvnApplication.h"
#include "kvnRegistryApplication.h"
#include "kvnTestApplicationServices.h"

#include <QApplication>

#include <memory>
#include <utility>
#include <vector>

class kvnTestApplication : public QApplication, public kvnRegistryApplicationOf<IkvnApplication>, public kvnTestAnswers
{
  Q_OBJECT
  Q_INTERFACES(IkvnApplication IkvnServices)

public:
  kvnTestApplication(int& argc, char** argv);
  ~kvnTestApplication() override;

  // The running test application, or null.
  static kvnTestApplication* instance();

  kvnServiceRegistry& registry() { return m_registry; }

  // As the program's application: an exception a queued call raises ends
  // that call; its text is kept in queuedCallFailures (kvnQueuedCallGuard.h).
  bool notify(QObject* receiver, QEvent* event) override;
  QStringList queuedCallFailures;

  // Puts another object in place of the one registered under T's id; the
  // application owns it from now on (a test application of a folder of its
  // own, with a service object derived from the one it replaces).
  template <class T>
  void provideService(std::unique_ptr<QObject> service)
  {
    const QString id = QString::fromLatin1(T::serviceId());
    for (auto& entry : m_services)
      if (entry.first == id) {
        m_registry.unregisterService(id, entry.second.get());
        entry.second = std::move(service);
        m_registry.registerService(id, entry.second.get());
        return;
      }
  }

private:
  std::vector<std::pair<QString, std::unique_ptr<QObject>>> m_services;
};

#endif
