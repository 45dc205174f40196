/*
 * Carries a command's options between its live values, the tool panel and the application
 * settings. Each table row points straight at the command's variable, so a panel edit, a settings
 * read or a picked terrain height changes the value the command uses, with no copy to keep in
 * step. The panel command passes its own table, category and prefix to the shared functions, and
 * the material collector handles whatever the table does not.
 */
#include "kvnSiteCommandOptions.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingUnits.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "kvnDbBorder.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"

#include <QObject>
#include <QSettings>

#include <memory>

namespace {

// The fallback object lives in the caller's pointer, which must outlast the returned reference.
QSettings& commandSettings(std::unique_ptr<QSettings>& local)
{
  if (IkvnAppSettings* app = kvnFindService<IkvnAppSettings>())
    return app->settings();
  local.reset(new QSettings);
  return *local;
}

OdString text(const char* latin) { return OdString::fromQString(QLatin1String(latin)); }

} // namespace

namespace kvnSiteCommandOptions {

bool writePanel(OdPropContext& root, const char* category, const OdString& prefix,
                const std::vector<kvnCommandOption>& options, const kvnMaterialUICollector* materials)
{
  OdPropContext c = root.addCategory(text(category));
  c.setVisibleName(OdString::fromQString(QObject::tr("Parameters")));
  c.attr(OD_T("expanded"), OD_T("true"));
  for (const kvnCommandOption& o : options)
  {
    const OdString type = o.flag ? OD_T("bool") : OD_T("distance");
    // A row without a flag has its distance dereferenced unchecked, so exactly one of the two
    // pointers must be set.
    const OdVariant value = o.flag ? OdVariant(*o.flag) : OdVariant(*o.distance);
    OdPropContext p = c.addProperty(prefix + text(o.key), OdPropContext::valueToString(root.source(), value, type), type);
    p.setVisibleName(OdString::fromQString(QObject::tr(o.label)));
  }
  if (materials && materials->hasMaterialManager())
    materials->getMaterialTabProperties(root, false, false);
  return true;
}

bool applyPanelEdit(OdDbDatabase* pDb, const char* category, const OdString& prefix,
                    const std::vector<kvnCommandOption>& options, kvnMaterialUICollector* materials,
                    const OdString& path, const OdString& value)
{
  for (const kvnCommandOption& o : options)
  {
    // The path must match what writePanel built: category Cat, prefix P_ and key Elevation accept
    // only Cat/P_Elevation.
    if (path != text(category) + OD_T("/") + prefix + text(o.key))
      continue;
    if (o.flag)
    {
      *o.flag = value.toQString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
      return true;
    }
    // Only lengths need the drawing, for its formatter; a flag has already been handled above.
    if (!pDb)
      return false;
    try
    {
      *o.distance = pDb->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      // The exception comes before the assignment, so the old distance stays.
      return false;
    }
    return true;
  }
  // The slot is dropped because no entity exists here whose meshes would need the new material.
  int slot = -1;
  return materials && materials->hasMaterialManager() && materials->setMaterialTabProperty(pDb, path, value, slot);
}

void readSettings(OdDbDatabase* pDb, const QString& group, const std::vector<kvnCommandOption>& options,
                  int& insertMode)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = commandSettings(local);
  for (const kvnCommandOption& o : options)
  {
    const QString key = group + QLatin1Char('/') + QLatin1String(o.settings);
    if (o.flag)
      *o.flag = settings.value(key, *o.flag).toBool();
    else
    {
      bool ok = false;
      // Unreadable text converts to 0, so ok is checked before the default is replaced; infinity
      // and NaN are refused too.
      const double v = settings.value(key, *o.distance).toDouble(&ok);
      if (ok && std::isfinite(v))
        *o.distance = v;
    }
  }
  insertMode = settings.value(group + QStringLiteral("/InsertMode"), insertMode).toInt();
  // Nothing stored yet: the options hold their defaults, which are metres.
  const int unit = settings.value(group + QStringLiteral("/DisplaysUnit"), int(OdDb::kUnitsMeters)).toInt();
  // One unit covers the whole group, so converting waits until all values are read: 2 stored in
  // metres becomes 2000 in a millimetre drawing.
  kvnFieldEntityUnitTransform convert;
  convert.initConvertFromStored(pDb, unit);
  for (const kvnCommandOption& o : options)
    if (o.distance)
      *o.distance = convert.convertDistance(*o.distance);
}

void writeSettings(OdDbDatabase* pDb, const QString& group, const std::vector<kvnCommandOption>& options,
                   int insertMode)
{
  std::unique_ptr<QSettings> local;
  QSettings& settings = commandSettings(local);
  for (const kvnCommandOption& o : options)
  {
    const QString key = group + QLatin1Char('/') + QLatin1String(o.settings);
    if (o.flag)
      settings.setValue(key, *o.flag);
    else
      settings.setValue(key, *o.distance);
  }
  settings.setValue(group + QStringLiteral("/InsertMode"), insertMode);
  // The next readSettings converts from this unit, so it must be written together with the
  // distances.
  settings.setValue(group + QStringLiteral("/DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

} // namespace kvnSiteCommandOptions

// Acts once per input: the pending flag falls only after a terrain was found, so points picked
// without one leave the elevation alone.
void kvnFirstPointElevationInterface::newPoint(const OdGePoint3d& point)
{
  if (!m_firstPointPending || !m_pDb || !m_elevation)
    return;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  if (!borderId.isValid())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead));
  if (border.isNull())
    return;
  border->getElevation(point.x, point.y, *m_elevation, true);
  // The refresh follows the write so that the panel shows the new elevation.
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
  m_firstPointPending = false;
}

bool kvnSiteOptionsPanelCommand::getPropertyValues(OdPropContext& root) const
{
  // Without a drawing there is no panel, and setPropertyValue refuses edits on the same condition.
  if (getDatabase().isNull())
    return false;
  return kvnSiteCommandOptions::writePanel(root, m_category, m_prefix, panelOptions(), m_pMaterialCollector.get());
}

bool kvnSiteOptionsPanelCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  return kvnSiteCommandOptions::applyPanelEdit(pDb, m_category, m_prefix, panelOptions(), m_pMaterialCollector.get(),
                                               path, value);
}

bool kvnSiteOptionsPanelCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}
