#include "OdqCommandSupport.h"
#include <QWidget>
#include "OdError.h"
#include "OdPropServices.h"

#include "IkvnDocuments.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QDir>
#include <QFileInfo>

void odqPutLine(OdEdCommandContext* pCtx, const QString& text)
{
  if (pCtx && pCtx->userIO())
    pCtx->userIO()->putString(OdString::fromQString(text));
}

void odqWarning(OdEdCommandContext* pCtx, const QString& text)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (app && app->hostAppServices()) {
    app->hostAppServices()->warning(nullptr, OdString::fromQString(text));
    return;
  }
  odqPutLine(pCtx, text);
}

bool odqHasTextInput(OdEdCommandContext* pCtx)
{
  IkvnConsole* console = getConsole();
  return console && console->hasTextInput(pCtx);
}

OdDbDatabase* odqCommandDatabase(OdEdCommandContext* pCtx)
{
  if (!pCtx)
    return nullptr;
  return OdDbDatabase::cast(pCtx->baseDatabase()).get();
}

QString odqProcessFolder(OdEdCommandContext* pCtx)
{
  OdDbDatabase* pDb = pCtx ? odqCommandDatabase(pCtx) : nullptr;
  if (pDb && !pDb->getFilename().isEmpty()) {
    const QFileInfo drawing(pDb->getFilename().toQString());
    if (drawing.isFile())
      return drawing.absolutePath();
  }
  if (IkvnProjectManager* projects = getProjectManager()) {
    const QString root = projects->projectPathForDrawing(0, nullptr, true);
    if (!root.isEmpty() && QFileInfo(root).isDir())
      return root;
  }
  return QDir::tempPath();
}

QString odqGetString(OdEdCommandContext* pCtx, const QString& prompt, const QString& keywords)
{
  try {
    return pCtx->userIO()
      ->getString(OdString::fromQString(prompt), OdEd::kInpDefault, OdString::kEmpty, OdString::fromQString(keywords))
      .toQString();
  } catch (const OdEdKeyword& keyword) {
    return keyword.keyword().toQString();
  } catch (const OdEdEmptyInput&) {
    return QString();
  }
}

OdPropServices* odqPropServicesOrThrow()
{
  OdPropServices* services = getPropServices();
  if (!services)
    throw OdError(OdString::fromQString(odqTr("Property Services not available!")));
  return services;
}

// Shows one page in a property dialog of the title and runs it; true when
// accepted. Throws when the services or the dialog are missing.
bool odqRunPageDialog(const QString& title, const ConfigurablePropBasePtr& source,
                   QDialogButtonBox::StandardButtons buttons, const QSize& minimum)
{
  OdPropServices* services = odqPropServicesOrThrow();
  OdString id;
  services->createDialog(id, OdString::fromQString(title), nullptr, nullptr);
  if (id.isEmpty())
    throw OdError(OdString::fromQString(odqTr("Dialog key not available!")));
  services->addSourceToDialog(id, source.get(), OdString(), OD_T("Properties"), OD_T("no_stretch=true"), L':');
  services->setDialogButtons(id, buttons);
  QWidget* dialog = services->dialogWidget(id);
  if (dialog && minimum.isValid())
    dialog->setMinimumSize(minimum);
  const bool accepted = services->execDialog(id);
  services->closeDialog(id);
  return accepted;
}
