#ifndef KVN_PLACE_OBJECTS_COMMANDS_H
#define KVN_PLACE_OBJECTS_COMMANDS_H

// "PlaceObjectOnSurface" places blocks of the content library on whatever the
// user points at, with a preview that follows the cursor over the surfaces;
// "RecalcEntityPlaceObjects" puts an owner's objects back after it rebuilt.
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteCommand.h"
#include "kvnTerrainCommandSupport.h"

#include "OdEdInputTracker.h"
#include "OdGeVector3d.h"

#include <QMap>
#include <QString>

class kvnDbPlaceObjectOnSurface;

// The options every run applies to the objects it places (kept in memory only).
struct kvnPlaceObjectOptions
{
  kvnOdDbSplineStaticEx::ToolBarInsertMode insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  bool oriented = true;
  bool linked = true;
  bool constrained = true;
  double scale = 1.0;
  double elevation = 0.0;
  double deepness = 0.0;
  double extraAngX = 0.0;
  double extraAngY = 0.0;
  double extraAngZ = 0.0;
  // Stored and shown disabled: it applies to no object.
  double extraAngN = 0.0;
  OdString blockName;
  OdString objectFilePath;
  QString objectPath;
};

// The preview of one run: moves the object over the surface under the cursor.
class OdGsModel;

class PlaceObjctTracker : public OdEdPointTracker
{
public:
  void setObject(kvnDbPlaceObjectOnSurface* object) { m_object = object; }
  // The drawing the command places into: the previewed object is not in it until the point is picked.
  void setDatabase(OdDbDatabase* db) { m_db = db; }
  kvnDbPlaceObjectOnSurface* object() const { return m_object; }
  // Applies the options to the previewed object.
  void applyOptions(const kvnPlaceObjectOptions& options);
  void setValue(const OdGePoint3d& point) override;
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  // The step behind setValue (no threshold).
  void moveTo(const OdGePoint3d& point, const double* elevation);

private:
  OdDbDatabase* previewDatabase() const;

  OdGePoint3d m_lastPoint = OdGePoint3d::kOrigin;
  kvnDbPlaceObjectOnSurface* m_object = nullptr;
  OdDbDatabase* m_db = nullptr;
  OdGsModel* m_model = nullptr;
};

class kvnPlaceObjectCommand : public kvnSitePrefixCommand
{
public:
  kvnPlaceObjectCommand() : kvnSitePrefixCommand(OD_T("PlaceObjectOnSurface"), kPanel, OD_T("POOS_")) {}
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  bool isBusy() const { return m_bBusy; }
  static kvnPlaceObjectOptions& options();

  // The object of a command string: its path answer and its additional
  // parameters ("key=value;..."), the block it names and whether the chooser
  // should open at a new path. A typed point is no answer of either; a name
  // that finds no object ("Objects/None" aside) is refused (said, prefixed
  // with commandName) and takes no options.
  static void getObjectOptionsInCommandContext(OdEdCommandContext* context, QString& objectPath, QString& blockName,
                                               QString& filePath, bool& isNewPath,
                                               QMap<QString, QString>* parameters, bool* refused = nullptr,
                                               const QString& commandName = QStringLiteral("PlaceObjectOnSurface"));
  // The console's next typed answer (a word of the command's line or a
  // script line) is a point.
  static bool nextAnswerIsPoint();
  // The full path of a path relative to the content library; false, with the
  // reason, for a path that would leave it (absolute, "..", backslashes,
  // drive letters) or when there is no library.
  static bool contentLibraryPath(const QString& relative, QString& full, QString& error);
  // Runs "setob" with the argument through the console and answers the item
  // chosen in the content catalog (relative to the library), empty for none.
  static QString runSetob(OdDbDatabase* db, const QString& argument);
  // Imports the library item (relative to the library) into db and answers its
  // block record and xBlock name; false, with a console line, for a path that
  // leaves the library, and false when nothing imports. full is the checked path.
  static bool importLibraryBlock(OdDbDatabase* db, const QString& relative, QString& full, OdDbObjectId& blockRecord,
                                 OdString& blockName);

private:
  // Loads the object the chooser gave (relative to the content library).
  bool loadChosenObject(const QString& relative, Action_t& action);
  bool runChooser(const QString& argument, Action_t& action);

  bool m_bBusy = false;
  // The run in progress: a second run while it prompts is refused.
  PlaceObjctTracker* m_tracker = nullptr;
};

class kvnRecalcEntityPlaceObjectsCommand : public kvnSiteCommand
{
public:
  kvnRecalcEntityPlaceObjectsCommand() : kvnSiteCommand(OD_T("RecalcEntityPlaceObjects"), kPanel) {}
  OdInt32 flags() const override { return kNoUndoMarker; }
  void executeCommand(OdEdCommandContext* pCmdCtx) override;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddPlaceObjectsCommands(kvnSiteCommandSet& commands);

#endif
