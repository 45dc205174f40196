#ifndef KVN_TEST_SERVICES_H
#define KVN_TEST_SERVICES_H

// A test's own provider of one application service: derive from
// kvnServiceFake<IkvnPlotStyles> (or any service interface), override what
// the test watches, and kvnFindService<IkvnPlotStyles>() answers the fake for
// its life. The provider it replaces (the test application) is set aside
// under that one id and registered again when the fake goes.
//
//   struct RecordingPlotStyles : kvnServiceFake<IkvnPlotStyles>
//   {
//     int edits = 0;
//     void editCurrentPlotStyle(OdDbDatabasePtr) override { ++edits; }
//   };
#include "kvnServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

template <class T>
class kvnServiceFake : public QObject, public T
{
public:
  kvnServiceFake()
  {
    if (IkvnServices* services = IkvnServices::instance()) {
      m_replaced = services->findService(id());
      if (m_replaced)
        services->unregisterService(id(), m_replaced.data());
      services->registerService(id(), this);
    }
  }
  ~kvnServiceFake() override
  {
    if (IkvnServices* services = IkvnServices::instance()) {
      services->unregisterService(id(), this);
      if (m_replaced)
        services->registerService(id(), m_replaced.data());
    }
  }
  kvnServiceFake(const kvnServiceFake&) = delete;
  kvnServiceFake& operator=(const kvnServiceFake&) = delete;

private:
  static QString id() { return QString::fromLatin1(T::serviceId()); }
  QPointer<QObject> m_replaced;
};

#endif
