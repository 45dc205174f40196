#ifndef KVN_RADEON_RENDER_SERVICE_H
#define KVN_RADEON_RENDER_SERVICE_H

// The GPU path tracer service ("kvn.IRadeonRender"). Its settings object
// takes the sun keys "SunNorth", "SunAzimut", "SunElevation" and
// "SunDateTime" (seconds since the epoch), which apply takes; "Latitude",
// "Longitude", "North" and "DateTime" are kept in the object but not applied.
// Every apply and every resume after a change of the drawing starts the
// passes of a render anew, which frame complete and the progress count follow.
#include "IkvnRadeonRenderModule.h"

#include <QObject>
#include <QStringList>

#include <memory>

class kvnRenderSession;

class kvnRadeonRenderService : public QObject, public IkvnRadeonRenderModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnRadeonRenderModule)
  Q_PROPERTY(int suspendCount READ suspendCount)

public:
  static constexpr const char* kModule = "kvnProRenderModule";
  static constexpr const char* kRendererName = "RadeonRender";
  static const QStringList& appliedKeys();
  static const QStringList& keptKeys();

  explicit kvnRadeonRenderService(QObject* parent = nullptr);
  ~kvnRadeonRenderService() override;

  void suspendSessionDbReactors() override;
  void resumeSessionDbReactors() override;
  QJsonObject* renderSettings() override { return &m_settings; }
  void applyRenderSettings() override;
  bool isFrameComplete() const override;
  int progressCount() const override;

  int suspendCount() const;
  const QJsonObject& appliedSettings() const { return m_applied; }
  kvnRenderSession* session() const { return m_pSession.get(); }

private:
  std::unique_ptr<kvnRenderSession> m_pSession;
  QJsonObject m_settings;
  QJsonObject m_applied;
};

#endif
