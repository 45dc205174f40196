/*
 * Puts a file question to the console when typed input is to answer it. The returned bool tells
 * who asked, not whether a path came, so a caller tests the path for empty as well.
 */
#include "kvnTypedFilePath.h"

#include "IkvnConsole.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "kvnHeadless.h"

bool kvnAskTypedFilePath(const QString& caption, QString& path, kvnTypedPathKind kind)
{
  IkvnConsole* console = getConsole();
  if (!console || !console->hasTextInputForDatabase(nullptr))
    return false;
  OdEdCommandContext* context = console->commandContextOf(console->currentDatabase());
  path.clear();
  // Without a user IO the question still counts as asked: the caller gets true and an empty path.
  if (!context || !context->userIO())
    return true;
  const QString prompt = caption.endsWith(QLatin1Char(':')) ? caption : caption + QStringLiteral(":");
  // A Folder is asked for with the open flag, just as OpenFile is.
  path = context->userIO()
           ->getFilePath(OdString::fromQString(prompt),
                         kind == kvnTypedPathKind::SaveFile ? OdEd::kGfpForSave : OdEd::kGfpForOpen,
                         OdString::fromQString(caption))
           .toQString();
  return true;
}

bool kvnScriptAnswersChooser()
{
  IkvnConsole* console = getConsole();
  if (!console || !console->hasTextInputForDatabase(nullptr))
    return false;
  // The variable counts as set even when its value is empty.
  return console->hasMoreTextInput() || (kvnIsHeadless() && qEnvironmentVariableIsSet("KVN_CONSOLE_SCRIPT"));
}

bool kvnDialogTypedFilePath(const QString& caption, QString& path, kvnTypedPathKind kind)
{
  try
  {
    return kvnAskTypedFilePath(caption, path, kind);
  }
  catch (const OdEdCancel&)
  {
    path.clear();
    return true;
  }
}
