#ifndef KVN_IFC_COMMAND_SUPPORT_H
#define KVN_IFC_COMMAND_SUPPORT_H

// What "ifc_load" and "ifc_merge" share: the drawing of the context, the file
// dialog with its last-folder setting, the waiting dialog of the run and the
// report of a failed run.
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdError.h"

#include <QString>

#include <memory>

class QFileDialog;

// The setting both commands read and write: the folder of the last choice.
#define KVN_IFC_LAST_FOLDER_KEY "kvnCmdIfcLoad_20230129/lastFolder"

// The context as a drawing command context; OdError_NotThatKindOfClass for another kind.
OdDbCommandContextPtr kvnIfcDrawingContext(OdEdCommandContext* pCmdCtx);

// The last IFC folder, the home folder when none or empty is stored.
QString kvnLastIfcFolder();

// The modal dialog for one existing IFC file over the main window, opening in
// the last IFC folder.
std::unique_ptr<QFileDialog> kvnMakeIfcFileDialog();
// Runs the dialog: the first path chosen, its folder stored as the last IFC
// folder and the dialog moved there; empty, with nothing stored, when it was cancelled.
QString kvnChooseIfcFile(QFileDialog& dialog);

// The busy dialog of one run. The flag is set when this object goes, and is
// kept for the dialog's next poll, which comes after the run returned.
class kvnIfcWaitingDialog
{
public:
  explicit kvnIfcWaitingDialog(const QString& text);
  ~kvnIfcWaitingDialog();
  kvnIfcWaitingDialog(const kvnIfcWaitingDialog&) = delete;
  kvnIfcWaitingDialog& operator=(const kvnIfcWaitingDialog&) = delete;

private:
  std::shared_ptr<bool> m_done;
};

// One console line naming the file and the error, then the console's commandAborted with the drawing.
void kvnIfcCommandFailed(OdDbCommandContext* context, const QString& file, const OdError& error);

#endif
