// "insertxblockinstance": more instances of an xBlock the drawing defines.
#include "kvnXBlockInsertCommands.h"

#include "kvnBlockInsertion.h"
#include "kvnDbCoreCommands.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QSet>

QStringList xBlockKeywords(QStringList names)
{
  names.sort();
  QStringList keywords;
  QSet<QString> taken;
  for (const QString& name : names)
  {
    QString keyword = name;
    for (QChar& c : keyword)
      if (c == QLatin1Char('/') || c == QLatin1Char('[') || c == QLatin1Char(']') || c.isSpace())
        c = QLatin1Char('_');
    if (keyword.isEmpty())
      keyword = QStringLiteral("_");
    const QString base = keyword;
    for (int n = 2; taken.contains(keyword); ++n)
      keyword = base + QLatin1Char('_') + QString::number(n);
    taken.insert(keyword);
    keywords << keyword;
  }
  return keywords;
}

void _insertxblockinstance_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
  OdEdUserIO* io = pCmdCtx->userIO();
  if (!db || !io)
    return;
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, '_');
  if (blocks.isEmpty())
    throw OdError(OD_T("No xBlocks Records in Database"));
  const QStringList keywords = xBlockKeywords(blocks.keys());
  // The map's keys are sorted as the keywords are.
  const QStringList names = blocks.keys();
  const OdString prompt =
    OdString::fromQString(QStringLiteral("Select an xBlock Object[") + keywords.join(QLatin1Char('/')) + QLatin1Char(']'));
  int chosen = -1;
  try
  {
    chosen = io->getKeyword(prompt, OdString::fromQString(keywords.join(QLatin1Char(' '))), -1, 0);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (chosen < 0 || chosen >= names.size())
    return;
  OdGePoint3d last;
  if (OdDbUserIO* dbIo = OdDbUserIO::cast(io).get())
    last = dbIo->getLastPoint();
  OdGeMatrix3d transform = OdGeMatrix3d::translation(last.asVector());
  insertBlockInstances(pCmdCtx, blocks.value(names[chosen]), transform, QStringLiteral("insertxblockinstance"), true);
}
