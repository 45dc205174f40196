#ifndef KVN_XBLOCKS_GENERATION_TOOL_H
#define KVN_XBLOCKS_GENERATION_TOOL_H

// The xBlock generation tool: from the open drawing it produces the five
// representation drawings (the model itself, a hidden-line view, rendered
// pictures, a reduced copy or an existing drawing), a thumbnail, the block
// and its object package, in one run behind a progress window.
//
// Everything that touches a drawing, a view or a renderer runs on the GUI
// thread: the run steps through its productions there, one per turn of the
// event loop, so that the progress window and Cancel stay alive between
// them. The run works in a temporary folder; the project and the export
// folder receive only a finished package (and the block's content folder
// that it was made from).
#include "MeshReductionParams.h"
#include "kvnGenerationToolSettings.h"

#include "OdDbDatabase.h"
#include "OdPropSource.h"
#include "OdString.h"

#include <QString>

#include <atomic>
#include <functional>

class ConfigurablePropBase;
class OdPropContext;
class kvnProductionProgress;

class kvnXBlocksGenerationTool
{
public:
  // The whole tool on the drawing (the console's current one when null).
  static void showDialog(OdDbDatabasePtr database);

  // Writes the drawing to the file on the GUI thread, from whatever thread
  // it is asked; returns when the file is written. A write to the tool's
  // temporary file itself gives the written drawing a new identity.
  static void writeDbOnDiskThreadSafe(OdDbDatabasePtr database, OdString path);
  // The host services' temporary folder and "tempDb.dwg".
  static QString temporaryDrawingPath();
  // The block's animations text: "k:scene:animation" items joined by ";",
  // representations and scenes in ascending order.
  static QString animationsText(const QMap<int, QMap<QString, QString>>& animations);

  // The drawing of one representation made the way generateFrom says, as
  // baseName ".dwg" in folder (when empty: the project's Objects folder, or
  // a folder named baseName in the temporary folder). Its path, or an empty
  // text when nothing was produced; a caught error's text goes to error.
  static QString createxBlockToolDwg(OdDbDatabasePtr drawing, const OdString& generateFrom, const OdString& camera,
                                     const OdString& existingModel, int imageSize, int starImages,
                                     const MeshReductionParams& reduction, const OdString& baseName,
                                     std::atomic<bool>& abort, kvnProductionProgress* label, bool twoDimensional,
                                     QString* error = nullptr, const QString& folder = QString());
  // The output folder of createxBlockToolDwg when none is given, ending in "/".
  static QString representationFolder(OdDbDatabase* drawing, const OdString& baseName);

  // Renders the named view of the drawing through the physics renderer into
  // the image file, its longer side size pixels.
  static void renderThumbnail(OdDbDatabasePtr drawing, int size, const QString& path, const OdString& viewName);

  // ---- The dialog's page, on GenerationToolSettings::instance().
  static bool toolValues(OdPropContext& root);
  static bool toolSetValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  static bool toolPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons);
  static void writeRepresentationProperties(OdPropContext& category, int representation);
  // Asks when the package of the name exists in the export folder; No takes
  // the first free name.
  static void confirmPackageOverwrite();
  // The package path of the settings: export path, "/", name, ".kvnObj".
  static QString packagePath(const GenerationToolSettings& settings);

  // Runs the dialog (the property services' modal dialog unless set); true when accepted.
  using DialogRunner = std::function<bool(ConfigurablePropBase* page)>;
  static DialogRunner& dialogRunner();

  // ---- The run on the settings, on the GUI thread. True when the package
  // was written; otherwise error tells why (empty after a cancel) and
  // nothing of the run stays on disk.
  static bool runGeneration(GenerationToolSettings& settings, std::atomic<bool>& abort,
                            kvnProductionProgress& label, QString& error);
  // The run behind the progress window, then the result message.
  static void runWithProgress(GenerationToolSettings& settings);
};

#endif
