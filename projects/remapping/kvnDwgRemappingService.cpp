/*
 * Passes a remapping request on to kvnProjectTemplates::applyTemplate and reports a failure on the
 * console, or in Qt's warning log when there is no console; success prints nothing here.
 */
#include "kvnDwgRemappingService.h"

#include "kvnProjectTemplates.h"

#include "IkvnConsole.h"

#include <QDebug>

void kvnDwgRemappingService::remapToTemplate(const QString& templatePath, const QString& drawingPath,
                                             bool tryToAutoMatch)
{
  QString error;
  if (kvnProjectTemplates::applyTemplate(templatePath, drawingPath, tryToAutoMatch, &error))
    return;
  const QString text = QStringLiteral("The drawing keeps its symbols: %1").arg(error);
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
  else
    qWarning().noquote() << text;
}
