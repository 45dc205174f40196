#include "OdqCommandSupport.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

void odqPutLine(OdEdCommandContext* pCtx, const QString& text)
{
  if (pCtx && pCtx->userIO())
    pCtx->userIO()->putString(OdString::fromQString(text));
}

void odqWarning(OdEdCommandContext* pCtx, const QString& text)
{
  IkvnApplication* app = getApplication();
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
