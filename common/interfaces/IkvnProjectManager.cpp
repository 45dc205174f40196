#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"

#include <QDebug>
#include <QMap>
#include <QUuid>

namespace
{
// A 32-digit identity in the 8-4-4-4-12 form; other texts unchanged.
QString dashed(QString identity)
{
  if (identity.size() != 32)
    return identity;
  for (int at : {20, 16, 12, 8})
    identity.insert(at, QLatin1Char('-'));
  return identity;
}

bool readsAsUuid(const QString& text)
{
  return !QUuid(text).isNull();
}
} // namespace

void kvnRenewDrawingGuids(IkvnProjectManager& projects)
{
  IkvnApplication* app = getApplication();
  const QString root = projects.drawingPathForKind(0, nullptr, true);
  if (!app || root.isEmpty())
    return;
  const QStringList drawings =
    projects.listProjectFiles(root + QStringLiteral("/Models"), QStringLiteral("*.dwg"), true);
  // Every drawing stays open until the references are re-pointed.
  QMap<QString, OdDbDatabasePtr> databases;
  QMap<QString, QString> oldIdentities, newIdentities;
  for (const QString& path : drawings)
  {
    OdDbDatabasePtr pDb = app->readDrawingFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
    if (pDb.isNull())
      continue;
    databases.insert(path, pDb);
    const QString old = app->getDbGuid(pDb, false).toQString();
    QString renewed = app->getDbGuid(pDb, true).toQString();
    if (renewed.isEmpty())
    {
      // Its resources could not move: the drawing keeps its identity.
      qWarning().noquote() << QStringLiteral("%1 keeps its identity: its resources cannot be moved").arg(path);
      renewed = old;
    }
    oldIdentities.insert(path, old);
    newIdentities.insert(path, renewed);
    pDb->writeFile(OdString::fromQString(path));
  }
  for (auto h = databases.cbegin(); h != databases.cend(); ++h)
  {
    bool changed = false;
    for (auto m = databases.cbegin(); m != databases.cend(); ++m)
    {
      if (m.key() == h.key() || oldIdentities.value(m.key()) == newIdentities.value(m.key()))
        continue;
      app->repointDrawingReferences(h.value(), m.key(), oldIdentities.value(m.key()), m.key(),
                                    newIdentities.value(m.key()));
      changed = true;
    }
    if (changed)
      h.value()->writeFile(OdString::fromQString(h.key()));
  }
  for (const QString& folder : projects.orphanResourceFolders())
    QDir(folder).removeRecursively();
}

QStringList kvnOrphanResourceFolders(IkvnProjectManager& projects)
{
  IkvnApplication* app = getApplication();
  const QString root = projects.drawingPathForKind(0, nullptr, true);
  if (!app || root.isEmpty())
    return QStringList();
  QStringList owned;
  for (const QString& path : projects.listProjectFiles(root, QStringLiteral("*.dwg"), true))
  {
    OdDbDatabasePtr pDb = app->readDrawingFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
    if (pDb.isNull())
      return QStringList();
    owned << dashed(app->getDbGuid(pDb, false).toQString());
  }
  QStringList orphans;
  for (const char* kind : {"Textures", "Backplates", "IES", "Environments", "Materials", "Images", "RenderScenes",
                           "ArtificialLights", "IFC"})
  {
    const QString folder = root + QLatin1Char('/') + QLatin1String(kind);
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
    {
      const QString identity = name.size() == 32 ? dashed(name) : name;
      if (identity.size() == 36 && readsAsUuid(identity) && !owned.contains(identity))
        orphans << folder + QLatin1Char('/') + name;
    }
  }
  return orphans;
}
