#ifndef KVN_RECORDED_WARNINGS_H
#define KVN_RECORDED_WARNINGS_H

// Records the warnings the test application's host services give while it
// lives; the services it replaces come back when it goes.
#include "kvnTestApplication.h"

#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"

#include <QStringList>

class kvnRecordedWarnings
{
public:
  kvnRecordedWarnings()
  {
    m_previous = kvnTestApplication::instance()->hostServices;
    kvnTestApplication::instance()->hostServices = &m_services;
  }
  ~kvnRecordedWarnings() { kvnTestApplication::instance()->hostServices = m_previous; }
  kvnRecordedWarnings(const kvnRecordedWarnings&) = delete;
  kvnRecordedWarnings& operator=(const kvnRecordedWarnings&) = delete;
  QStringList& texts() { return m_services.texts; }

private:
  class Services : public ExHostAppServices
  {
  public:
    QStringList texts;
    using OdDbBaseHostAppServices::warning;
    void warning(const char*, const OdString& message) override { texts << message.toQString(); }
  };
  OdStaticRxObject<Services> m_services;
  OdDbHostAppServices* m_previous = nullptr;
};

#endif
