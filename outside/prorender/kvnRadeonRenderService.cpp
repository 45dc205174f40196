/*
 * Passes the calls of the path tracer service on to a render session it owns, and journals
 * suspending, resuming and applying there. Callers edit the settings object in place; an edit
 * takes effect only when applyRenderSettings picks out the sun keys, reports unusable ones and
 * restarts the passes.
 */
#include "kvnRadeonRenderService.h"

#include "kvnRadeonGsView.h"
#include "kvnRenderSession.h"

#include "OdRxObjectImpl.h"

const QStringList& kvnRadeonRenderService::appliedKeys()
{
  static const QStringList keys{QStringLiteral("SunNorth"), QStringLiteral("SunAzimut"),
                                QStringLiteral("SunElevation"), QStringLiteral("SunDateTime")};
  return keys;
}

const QStringList& kvnRadeonRenderService::keptKeys()
{
  static const QStringList keys{QStringLiteral("Latitude"), QStringLiteral("Longitude"), QStringLiteral("North"),
                                QStringLiteral("DateTime")};
  return keys;
}

kvnRadeonRenderService::kvnRadeonRenderService(QObject* parent)
  : QObject(parent)
  , m_pSession(new kvnRenderSession(QString::fromLatin1(kModule), QString::fromLatin1(kRendererName), []() {
      // OdRxObjectImpl adds the reference counting that the smart pointer relies on.
      return OdSmartPtr<OdGsBitmapView>(OdRxObjectImpl<kvnRadeonGsView, OdGsBitmapView>::createObject());
    }))
{
}

// Defined here because unique_ptr needs the complete kvnRenderSession to delete it, and the header
// only declares that class.
kvnRadeonRenderService::~kvnRadeonRenderService() = default;

void kvnRadeonRenderService::suspendSessionDbReactors()
{
  m_pSession->suspend();
  m_pSession->journal(QStringLiteral("suspendSessionDbReactors"), QJsonObject(), m_pSession->suspendCount());
}

void kvnRadeonRenderService::resumeSessionDbReactors()
{
  m_pSession->resume();
  m_pSession->journal(QStringLiteral("resumeSessionDbReactors"), QJsonObject(), m_pSession->suspendCount());
}

int kvnRadeonRenderService::suspendCount() const { return m_pSession->suspendCount(); }

void kvnRadeonRenderService::applyRenderSettings()
{
  QStringList problems;
  // Replaces the whole applied set, so a key removed from the settings does not linger from an
  // earlier apply.
  m_applied = kvnRenderSession::sunValues(m_settings, appliedKeys(), problems);
  if (!problems.isEmpty())
    m_pSession->report(tr("RadeonRender: these sun settings are not numbers and were not applied: %1")
                         .arg(problems.join(QStringLiteral(", "))));
  m_pSession->watchCurrentDrawing();
  m_pSession->restart();
  QJsonObject result{{QStringLiteral("applied"), m_applied}};
  QStringList kept;
  for (const QString& key : keptKeys())
    if (m_settings.contains(key))
      kept << key;
  result.insert(QStringLiteral("notApplied"), QJsonValue::fromVariant(kept));
  m_pSession->journal(QStringLiteral("applyRenderSettings"), m_settings, result);
}

bool kvnRadeonRenderService::isFrameComplete() const { return m_pSession->isComplete(); }

int kvnRadeonRenderService::progressCount() const { return m_pSession->progress(); }
