/*
 * Builds a settings page in the property services and keeps its source bound to the console's
 * current drawing. The constructor creates the dialog first, since its id is needed to add the
 * source, then registers for the refresh topics. The source's callbacks pass reads, combo lists
 * and edits to the catalogue functions, fetching the engine service anew on each call. Edits raise
 * m_edits, which refresh() reads and resets when the drawing changes. The destructor closes the
 * page and unregisters before it lets go of the source.
 */
#include "kvnUnrealSettingsWidget.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnRenderSettingsCatalogue.h"

#include "kvnConversions.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnEngineRender.h"
#include "OdPropServices.h"

#include "OdDbDatabase.h"

#include <QVBoxLayout>

namespace {

OdString toOd(const QString& text)
{
  return kvnToOdString(text);
}

// The database a source is bound to: its object's, else its own.
OdDbDatabase* boundDatabase(const ConfigurablePropBase* source)
{
  if (OdDbStub* stub = source->objectStub())
    return OdDbObjectId(stub).database();
  return OdDbDatabase::cast(source->database()).get();
}

} // namespace

QString kvnUnrealSettingsWidget::refreshTopics()
{
  return QStringLiteral("<event-refresh:view_changed>|<event-refresh:database_changed>");
}

kvnUnrealSettingsWidget::kvnUnrealSettingsWidget(QWidget* parent) : QWidget(parent)
{
  OdPropServices* services = getPropServices();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  OdString id;
  if (services)
  {
    services->createDialog(id, OdString(), layout, nullptr);
    m_pageId = kvnToQString(id);
  }
  m_source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  m_source->setCallbacks(
      [](OdPropContext& root) {
        return kvnRenderSettings::writeRenderSettingsProperties(getEngineRender(), root);
      },
      [this](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
        return kvnRenderSettings::applyRenderSettingsValue(getEngineRender(), path, value, action, m_edits);
      },
      [](const OdString& path, OdStringArray& values, OdStringArray&) {
        return kvnRenderSettings::listRenderSettingsValues(getEngineRender(), path, values);
      });
  if (services && !m_pageId.isEmpty())
    services->addSourceToDialog(id, m_source.get(), OdString(), OD_T("Properties"), OD_T("scrollable=true"), L':');
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(refreshTopics(), this);
}

kvnUnrealSettingsWidget::~kvnUnrealSettingsWidget()
{
  OdPropServices* services = getPropServices();
  if (services && !m_pageId.isEmpty())
    services->closeDialog(toOd(m_pageId));
  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(refreshTopics(), this);
  // One callback captures this, so all are cleared in case the source is still referenced
  // elsewhere after the release.
  m_source->setCallbacks(nullptr, nullptr, nullptr);
  m_source.release();
}

void kvnUnrealSettingsWidget::refresh(const QString&, const QString&)
{
  OdPropServices* services = getPropServices();
  if (!services || m_pageId.isEmpty() || m_source.isNull())
    return;
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  OdDbDatabase* current = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  if (!current || !kvnDbUnrealRenderSession::sessionForDatabase(current))
    return;
  // Returning here leaves m_edits alone, so edits keep adding up while the drawing stays the same.
  if (boundDatabase(m_source.get()) == current)
    return;
  const int edits = m_edits;
  m_edits = 0;
  // boundDatabase() prefers the object's database, so a stub left in place would hide the database
  // set next.
  m_source->setObjectStub(nullptr);
  m_source->setDatabase(current);
  if (edits == 0)
    services->refreshSources(toOd(m_pageId), m_source.get(), true);
}
