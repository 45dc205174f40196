#ifndef KVN_VIEW_PRODUCTIONS_H
#define KVN_VIEW_PRODUCTIONS_H

// What is made from a drawing's views: rendered pictures of named views as
// a raster image or a star image polygon (through the physics renderer), the
// hidden-line drawing of the current view (through the outside hidden-line
// saver), and the names these productions write.
#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdGeExtents3d.h"
#include "OdGeVector2d.h"
#include "OdString.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <utility>
#include <vector>

class IkvnEngineRender;
class IkvnPhysicsRenderModule;
class IkvnView;

// The image frame of a named view: pixels, the partial rectangle in percent
// (left, top, right, bottom) and whether only that rectangle is rendered.
struct kvnImageFrame
{
  double width = 100, height = 100;
  double rect[4] = {0, 0, 100, 100};
  bool partial = false;

  // Width over height of what is rendered; 0 for an empty frame.
  double ratio() const;
  // Scaled so that the longer side of what is rendered is size pixels.
  void scaleTo(int size);
  // The seven image-production settings, in the order they are written.
  std::vector<std::pair<QString, QVariant>> productionSettings() const;
};

// A progress text written by a production and read by another thread.
class kvnProductionProgress
{
public:
  QString text() const;
  void setText(const QString& text);

private:
  mutable QMutex m_mutex;
  QString m_text;
};

// The camera of a viewport record, as its view extension tells it.
struct kvnViewportCamera
{
  OdGePoint3d target;
  OdGeVector3d direction = OdGeVector3d::kZAxis, up = OdGeVector3d::kYAxis;
  double fieldWidth = 1, fieldHeight = 1, lensLength = 50;
  bool perspective = false;
  OdGeVector2d offset;
};
// False, the camera as it was, for an object without the view extension.
bool kvnReadViewportCamera(const OdDbObject* viewport, kvnViewportCamera& camera);
// The camera the user sees the drawing with: its view's (the active viewport
// record does not follow a view's zoom and pan). Null, the camera as it was,
// when the drawing has no view.
IkvnView* kvnCurrentViewCamera(OdDbDatabase* database, kvnViewportCamera& camera);

struct kvnHiddenLineWindow
{
  double left = 0, bottom = 0, right = 0, top = 0;
  double halfWidth = 0;
};

class kvnViewProductions
{
public:
  // A new drawing with the picture of the named view as a raster image that
  // faces the view and is centred over the model; null when no picture came
  // (the renderer gave none, or did not get ready in time). "Default" and an
  // unknown name render the current view. Throws std::runtime_error without
  // a physics renderer. The user's view, zoom and renderer are restored.
  static OdDbDatabasePtr generateImage(OdDbDatabasePtr database, int size, const OdString& viewName,
                                       QStringList* notes = nullptr);

  // A new drawing with one star image polygon of counts[j] pictures of each
  // named view j, taken around the vertical axis (around x for a view down
  // it); null when cancelled or when no picture came. Throws
  // std::runtime_error without a physics renderer and when the views'
  // frames differ in aspect. cancel and progress may be null. What the user
  // should know (a view not found, a renderer that did not get ready, a
  // picture that did not load) goes into notes.
  static OdDbDatabasePtr generateStarImage(OdDbDatabasePtr database, int size, const OdArray<OdString>& viewNames,
                                           const OdArray<unsigned long>& counts, const std::atomic<bool>* cancel,
                                           kvnProductionProgress* progress, QStringList* notes = nullptr);

  // Renders the named view into the image file, its longer side size pixels
  // (the picture is scaled when the renderer gave another size). False,
  // with the reason in notes, when the renderer did not get ready or gave no
  // picture. Throws std::runtime_error without a physics renderer. The
  // user's view, zoom and renderer are restored.
  static bool renderThumbnail(OdDbDatabasePtr database, int size, const QString& path, const OdString& viewName,
                              QStringList* notes = nullptr);

  // The model space's extents; none, or a diagonal above 10 km in the drawing's unit, give
  // (-1, -1, 0) - (1, 1, 1).
  static OdGeExtents3d modelExtents(OdDbDatabase* database);
  // Writes the frame's seven settings into the renderer and, when there, the engine render service.
  static void writeProductionSettings(const kvnImageFrame& frame, IkvnPhysicsRenderModule* renderer,
                                      IkvnEngineRender* engine);
  // How long a production waits for the renderer to get ready (ms); from the
  // setting "ImageProduction/RenderWaitSeconds", 600 s by default.
  static int& renderWaitLimitMs();

  // A new drawing of the visible lines of the drawing's current view (its
  // active viewport without a view), on
  // numbered layers in blocks "Block_<n>" each inserted once; empty (with
  // the source's units) when the saver is missing or gives nothing.
  // surfaces: set to the number of meshes handed to the saver.
  static OdDbDatabasePtr renderHiddenLines(OdDbDatabasePtr database, bool flag, int* surfaces = nullptr);

  // The saver's window: the whole field, widened or heightened to the frame's
  // aspect (a frame without size keeps the field's), 9 % larger, cut to the
  // partial rectangle (percent: left, top, right, bottom) when asked.
  static kvnHiddenLineWindow hiddenLineWindow(double fieldWidth, double fieldHeight, int frameWidth,
                                              int frameHeight, const double rect[4], bool partial);

  // The saver library's file in the module folders, empty when none is there.
  static QString flatViewSaverLibrary();
  // The file "<name>.so" in the module folders or else the program's folder,
  // empty when none is there.
  static QString libraryFile(const QString& name);
};

// Why an output name typed by a user cannot be a file name; empty when it can.
QString kvnOutputNameFault(const QString& name);

#endif
