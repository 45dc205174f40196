#ifndef ODQ_COMMAND_SUPPORT_H
#define ODQ_COMMAND_SUPPORT_H

// What the bodies of the program's commands share: output, warnings, the
// typed-input test and the command's drawing.
#include "ConfigurablePropBase.h"
#include "OdEdCommandContext.h"
#include "OdPropContext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class OdDbDatabase;

// A line of the command's output.
void odqPutLine(OdEdCommandContext* pCtx, const QString& text);
// A warning through the host services; a line of output where there are none.
void odqWarning(OdEdCommandContext* pCtx, const QString& text);
// True when the command's input waits as typed text (command line, string,
// script): the command then reads its arguments from prompts, not dialogs.
bool odqHasTextInput(OdEdCommandContext* pCtx);
// The command's drawing, or null when it has none or it is not a drawing.
OdDbDatabase* odqCommandDatabase(OdEdCommandContext* pCtx);
// The folder a started program runs in: the folder of the command's drawing
// file, else the open project's working folder, else the temporary folder.
QString odqProcessFolder(OdEdCommandContext* pCtx);
// A string prompt whose keyword answer counts as the keyword's text.
QString odqGetString(OdEdCommandContext* pCtx, const QString& prompt, const QString& keywords = QString());

// The lines that list restored variables: "  " and three names to a line,
// the second and third at columns 24 and 46 (at least one blank before each).
QStringList odqRestoredNameLines(const QStringList& names);

// The rectangle mirrored across the line x = y when transpose is set (a
// layout plotted a quarter turn), else a copy; never normalised.
inline QRectF transposedRect(bool transpose, const QRectF& rect)
{
  return transpose ? QRectF(rect.top(), rect.left(), rect.height(), rect.width()) : rect;
}

class OdPropServices;
// The property services; throws "Property Services not available!" without them.
OdPropServices* odqPropServicesOrThrow();
// The dialog path of "linetypesload": the ".lin" files of the system and
// project folders, the rows of the chosen file, and on OK the selected rows
// loaded into the drawing. Answers a message for the console, empty when
// there is none; throws when the project manager, the property services or
// the dialog are missing.
QString odqLinetypeImportDialog(OdDbDatabase* pDb);
// The dialog path of "patternsload": the ".pat" files of the system and
// project folders and the chosen file's patterns. On OK, true with the chosen
// file and pattern name (either may be empty); false when cancelled. Throws
// as odqLinetypeImportDialog does.
bool odqPatternImportDialog(QString& file, QString& name);

// Shows one page in a property dialog of the title (category "Properties",
// "no_stretch=true") with the buttons and minimum size, runs it and closes
// it; true when accepted. Throws when the services or the dialog are missing.
bool odqRunPageDialog(const QString& title, const ConfigurablePropBasePtr& source,
                      QDialogButtonBox::StandardButtons buttons, const QSize& minimum);

// A page whose three handlers are the page object's fill and set; it lists no values.
template <class Page>
ConfigurablePropBasePtr odqPageSource(const QString& name, const std::shared_ptr<Page>& page)
{
  return ConfigurablePropBase::create(
    OdString::fromQString(name), [page](OdPropContext& root) { return page->fill(root); },
    [page](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return page->set(path.toQString(), value.toQString(), action);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OdString());
}

inline QString odqTr(const char* text)
{
  return QCoreApplication::translate("OdqAppModule", text);
}

#endif
