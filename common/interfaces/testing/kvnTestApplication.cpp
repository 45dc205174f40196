#include "kvnTestApplication.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "kvnObjectReferences.h"
#include "kvnQueuedCallGuard.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {
template <class Double>
std::pair<QString, std::unique_ptr<QObject>> serviceOf(kvnTestAnswers& answers)
{
  using Face = typename Double::Face;
  return { QString::fromLatin1(Face::serviceId()), std::make_unique<Double>(answers) };
}
} // namespace

kvnTestApplication::kvnTestApplication(int& argc, char** argv)
  : QApplication(argc, argv)
{
  kvnTestAnswers& answers = *this;
  m_services.push_back(serviceOf<kvnTestAppSettings>(answers));
  m_services.push_back(serviceOf<kvnTestBlocks>(answers));
  m_services.push_back(serviceOf<kvnTestDocuments>(answers));
  m_services.push_back(serviceOf<kvnTestDrawingIdentity>(answers));
  m_services.push_back(serviceOf<kvnTestDrawingMaterials>(answers));
  m_services.push_back(serviceOf<kvnTestDrawingUnits>(answers));
  m_services.push_back(serviceOf<kvnTestEventLoop>(answers));
  m_services.push_back(serviceOf<kvnTestGraphics>(answers));
  m_services.push_back(serviceOf<kvnTestMainWindow>(answers));
  m_services.push_back(serviceOf<kvnTestMessages>(answers));
  m_services.push_back(serviceOf<kvnTestPicking>(answers));
  m_services.push_back(serviceOf<kvnTestPlotStyles>(answers));
  m_services.push_back(serviceOf<kvnTestSharedState>(answers));
  m_services.push_back(serviceOf<kvnTestTerrainPoints>(answers));
  m_registry.registerService(IkvnApplication::serviceRegistration(), this);
  for (const auto& service : m_services)
    m_registry.registerService(service.first, service.second.get());
}

kvnTestApplication::~kvnTestApplication()
{
  for (const auto& service : m_services)
    m_registry.unregisterService(service.first, service.second.get());
  m_registry.unregisterService(IkvnApplication::serviceRegistration(), this);
}

bool kvnTestApplication::notify(QObject* receiver, QEvent* event)
{
  return kvnDeliverQueuedCallGuarded(
    event, [&]() { return QApplication::notify(receiver, event); },
    [this](const std::exception_ptr& error) { queuedCallFailures.append(kvnExceptionText(error)); });
}

kvnTestApplication* kvnTestApplication::instance()
{
  return qobject_cast<kvnTestApplication*>(QCoreApplication::instance());
}

QString kvnTestDrawingIdentity::objectReference(const OdDbObjectId& id)
{
  if (id.isNull() || !id.database())
    return QString();
  // The drawing's "DbGuid" text, or a fixed identity for a drawing without one.
  QString identity = QStringLiteral("00000000000000000000000000000000");
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(id.database()->getNamedObjectsDictionaryId().openObject().get());
  if (!pNod.isNull())
    if (OdDbFieldPtr pGuid = OdDbField::cast(pNod->getAt(OD_T("DbGuid")).openObject().get()))
      identity = pGuid->getFieldCode(OdDbField::kTextField).toQString();
  return kvnObjectReferenceText(id, identity);
}

OdDbObjectId kvnTestDrawingIdentity::objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
{
  const QStringList parts = kvnReferenceParts(reference);
  if (!pDb && !parts.isEmpty())
    for (auto it = m_answers.drawingIdentities.constBegin(); it != m_answers.drawingIdentities.constEnd(); ++it)
      if (it.value().toQString() == parts.first())
        pDb = const_cast<OdDbDatabase*>(it.key());
  return kvnObjectIdOfReferenceParts(parts, pDb);
}

void kvnTestMainWindow::watchDockWidget(const QString& key, QDockWidget* dock)
{
  if (dock)
    m_answers.dockCalls.append(QStringLiteral("watch ") + key);
}

void kvnTestMainWindow::trackDockWidget(const QString& key, QDockWidget* dock)
{
  if (dock)
    m_answers.dockCalls.append(QStringLiteral("track ") + key);
}

void kvnTestMainWindow::addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area,
                                       const QSize& size)
{
  if (!dock)
    return;
  m_answers.dockCalls.append(QStringLiteral("add %1 %2 %3 %4").arg(key).arg(int(area)).arg(size.width()).arg(size.height()));
  if (m_answers.window)
    m_answers.window->addDockWidget(area, dock);
}
