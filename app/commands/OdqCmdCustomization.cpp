// "menu", "cuiload" and "cuiunload": customisation files into the
// customisation manager and out of it.
#include "OdqAppModule.h"
#include "kvnTempFolder.h"
#include "OdqCmdCustomization.h"
#include "OdqCommandSupport.h"

#include "IkvnMainWindow.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "kvnCustomization.h"
#include "kvnReadableFile.h"
#include "kvnSafeArchive.h"

#include <QFileInfo>
#include <QRegExp>
#include <QTemporaryDir>

namespace {

bool g_missingNoticeShown = false;

// The file-dialog settings "menu" remembers for the run.
struct CuiDialogMemory
{
  QString filter;
  QString extension;
};
CuiDialogMemory& dialogMemory()
{
  static CuiDialogMemory s_memory;
  return s_memory;
}

kvnCustomization* customizationOrNotice(OdEdCommandContext* pCtx)
{
  kvnCustomization* manager = odqCustomization();
  if (!manager && !g_missingNoticeShown) {
    g_missingNoticeShown = true;
    odqWarning(pCtx, odqTr("The customisation manager is not available: customisation files are not loaded."));
  }
  return manager;
}

// Hands one file to the manager, which gives its own warnings and refuses a
// file beyond the program's XML limits before parsing it. True when a group loaded.
bool loadOne(kvnCustomization* manager, const QString& path)
{
  return !manager->loadFile(path).isEmpty();
}

} // namespace

kvnCustomization* odqCustomization()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->customization() : nullptr;
}

void odqResetMissingCustomizationNotice()
{
  g_missingNoticeShown = false;
}

void OdqCmd_Menu::execute(OdEdCommandContext* pCtx)
{
  CuiDialogMemory& memory = dialogMemory();
  QString path;
  if (odqHasTextInput(pCtx)) {
    path = odqGetString(pCtx, QStringLiteral("Enter CUI file name"));
    if (path.isEmpty())
      return;
    if (path.startsWith(QLatin1String("qrc:/")))
      path = path.mid(3);
    if (!QFileInfo::exists(path)) {
      odqWarning(pCtx, odqTr("CUI file \"%1\" was not found").arg(path));
      return;
    }
  } else {
    if (memory.filter.isEmpty()) {
      memory.filter = QStringLiteral("Customized User Information (*.cui)|*.cui||");
      memory.extension = QStringLiteral("cui");
    }
    path = pCtx->userIO()
             ->getFilePath(OD_T("Enter CUI file name"), OdEd::kGfpForOpen, OD_T("Select Customization File"),
                           OdString::fromQString(memory.extension), OdString::kEmpty,
                           OdString::fromQString(memory.filter))
             .toQString();
    if (path.isEmpty())
      return;
  }
  QString why;
  if (!path.startsWith(QLatin1String(":/")) && !kvnIsReadableFile(path, &why)) {
    odqWarning(pCtx, odqTr("CUI file \"%1\" cannot be read: %2").arg(path, why));
    return;
  }
  const QString extension = QFileInfo(path).suffix().toLower();
  if (!extension.isEmpty())
    memory.extension = extension;
  if (memory.extension != QLatin1String("cui") && memory.extension != QLatin1String("cuix"))
    throw OdError(eNotImplementedYet);

  kvnCustomization* manager = customizationOrNotice(pCtx);
  if (!manager)
    return;
  if (memory.extension == QLatin1String("cui")) {
    if (loadOne(manager, path))
      manager->buildUi(true);
    return;
  }

  // An archive of customisation files: its members go into a fresh folder of
  // our own, never to a path made from a member name alone.
  QTemporaryDir folder(kvnRunTemporaryTemplate());
  QStringList written, refused;
  QString error;
  if (!folder.isValid()) {
    odqWarning(pCtx, odqTr("CUI file \"%1\" cannot be unpacked: no temporary folder").arg(path));
    return;
  }
  const bool read = kvnExtractArchive(path, folder.path(), &written, &refused, &error);
  for (const QString& name : refused)
    odqWarning(pCtx, odqTr("The member \"%1\" of \"%2\" was refused").arg(name, path));
  if (!read)
    odqWarning(pCtx, odqTr("CUI file \"%1\" cannot be unpacked: %2").arg(path, error));
  bool anyLoaded = false;
  for (const QString& file : written)
    anyLoaded = loadOne(manager, file) || anyLoaded;
  if (anyLoaded)
    manager->buildUi(true);
}

void OdqCmd_CuiUnload::execute(OdEdCommandContext* pCtx)
{
  kvnCustomization* manager = odqCustomization();
  const QStringList loaded = manager ? manager->enabledGroupNames() : QStringList();
  if (loaded.isEmpty()) {
    odqWarning(pCtx, odqTr("There is no loaded custom group data"));
    return;
  }
  const QString prompt =
    QStringLiteral("Enter custom group name to unload [") + loaded.join(QLatin1Char('/')) + QLatin1Char(']');
  const QString answer = odqGetString(pCtx, prompt, loaded.join(QLatin1Char(' ')));
  if (answer.isEmpty())
    return;
  const QRegExp pattern(answer, Qt::CaseInsensitive, QRegExp::Wildcard);
  QStringList unloaded;
  for (const QString& name : loaded)
    if (pattern.exactMatch(name) && manager->unloadGroup(name))
      unloaded.append(name);
  if (unloaded.isEmpty()) {
    odqWarning(pCtx, odqTr("There is no matched custom group to unload"));
    return;
  }
  odqPutLine(pCtx, (unloaded.size() == 1 ? odqTr("Custom group %1 was unloaded")
                                         : odqTr("Custom groups %1 were unloaded"))
                     .arg(unloaded.join(QLatin1Char(' '))));
  manager->buildUi(false);
}
