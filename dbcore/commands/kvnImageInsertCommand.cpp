/*
 * Inserts a raster image by one or two picked points while an outline and a tool panel show the
 * pending size. The cursor, through PlaceImageTracker, and the panel, through setImageInsertValue,
 * edit the same process-wide options, and updateOutline redraws from them. The command resets the
 * tracker, reads the image, takes the points, then copies the file into the project and creates
 * the database objects. Reading has to come first, since the pixel counts drive both the aspect
 * ratio and the size limit of the copy.
 */
#include "kvnImageInsertCommand.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropContext.h"
#include "kvnBlockInsertion.h"
#include "kvnInsertCommandSet.h"
#include "kvnBoundedImage.h"
#include "kvnImageServices.h"
#include "kvnImageWorldFileObject.h"
#include "kvnImportCommands.h"
#include "kvnToolBarCommandManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
QString trq(const char* text) { return QCoreApplication::translate("imageinsert", text); }
OdString tr(const char* text) { return OdString::fromQString(trq(text)); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// imageInsertValues builds the property names with this prefix and setImageInsertValue compares
// against the same names, so a property renamed in one must be renamed in the other.
const OdString kPrefix(OD_T("IMGINSERT_"));
// Lets imageInsertValues list its properties. It is set once the image has been read and cleared
// by PanelScope, so the panel shows nothing of this command at other times.
bool g_panelActive = false;

OdGsView* activeGraphicsView()
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  return view ? view->graphicsView() : nullptr;
}

// For 4000 x 2000 pixels the ratio is 2, so a width of 10 gives a height of 5. When either pixel
// count is zero the height equals the width, which avoids a division by zero.
double heightByRatio(const kvnImageInsertOptions& o, double realX)
{
  const double ratio = o.PixelSizeY ? double(o.PixelSizeX) / double(o.PixelSizeY) : 0.0;
  return ratio != 0.0 ? realX / ratio : realX;
}

void refreshToolPanels()
{
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
}

// The image and its definition, in the image dictionary and the current space.
void createImage(OdDbDatabase* pDb, const QString& copy, const OdGePoint3d& origin)
{
  const kvnImageInsertOptions& o = imageInsertOptions();
  OdDbDictionaryPtr images = OdDbDictionary::cast(imageDictionaryId(pDb).openObject(OdDb::kForWrite));
  if (images.isNull())
    throw OdError(OD_T("OdDbOdDbDictionaryis not loaded"));
  // The UUID keeps the keys distinct, so inserting the same file twice adds a second definition
  // and does not replace the first entry.
  const QString key = QFileInfo(copy).completeBaseName() + QUuid::createUuid().toString();
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  const QString drawingFolder = QFileInfo(pDb->getFilename().toQString()).absolutePath();
  // The stored path is relative to the drawing's folder. A drawing without a file name has no such
  // folder, so the path of the copy is stored as it is.
  const QString relative = pDb->getFilename().isEmpty() ? copy : QDir(drawingFolder).relativeFilePath(copy);
  def->setSourceFileName(od(relative));
  // The definition goes into the dictionary first because the image refers to it by the id that
  // setAt returns.
  const OdDbObjectId defId = images->setAt(od(key), def);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  image->setDatabaseDefaults(pDb);
  image->setImageDefId(defId);
  // u and v span the whole image.
  OdGeVector3d u = OdGeVector3d::kXAxis, v = OdGeVector3d::kYAxis;
  // With a rotation of 90 degrees and a size of 4 x 2, the vectors become (0, 4, 0) and (-2, 0,
  // 0). A negative size reverses its vector, so the image extends to the other side of the origin.
  u.rotateBy(o.Rotation, OdGeVector3d::kZAxis);
  v.rotateBy(o.Rotation, OdGeVector3d::kZAxis);
  if (image->setOrientation(origin, u * o.RealSizeX, v * o.RealSizeY) != eOk)
    throw OdError(tr("The image has no size: nothing was inserted."));
  image->setDisplayOpt(OdDbRasterImage::kTransparent, true);
  image->setDisplayOpt(OdDbRasterImage::kClip, false);
  OdDbBlockTableRecordPtr space = insertionSpaceId(pDb).safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(image);
  image->downgradeOpen();
}

// The bytes of a PNG up to the end of its IEND chunk: what follows holds no
// picture. -1 for another format, or when the end is not found within the
// first kMaxChunks chunks.
qint64 pngPictureLength(const QString& path)
{
  constexpr int kMaxChunks = 1 << 20;
  QFile file(path);
  char head[8];
  if (!file.open(QIODevice::ReadOnly) || file.read(head, 8) != 8 || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0)
    return -1;
  qint64 at = 8;
  // A chunk takes at least 12 bytes: four each for length, type and checksum. With fewer left in
  // the file there is no further chunk to read.
  for (int i = 0; i < kMaxChunks && at + 12 <= file.size(); ++i)
  {
    if (!file.seek(at) || file.read(head, 8) != 8)
      return -1;
    // The length field counts the data alone, so the 12 framing bytes are added. From offset 8, a
    // header chunk with 13 data bytes moves the position to 33. The 64-bit sum cannot wrap on a
    // large 32-bit length.
    at += 12 + qint64(qFromBigEndian<quint32>(head));
    // The position already points past this chunk, so it is the picture's length, provided the
    // file really reaches that far.
    if (std::memcmp(head + 4, "IEND", 4) == 0)
      return at <= file.size() ? at : -1;
  }
  return -1;
}

// The picture file copied into the project: a PNG without what follows its
// end (said), and a file far larger than its pixels can fill refused, so that
// nothing but picture fills the project. False with the reason in error.
bool copyPictureIntoProject(OdDbDatabase* pDb, const QString& source, QString& copy, QString& error, QString& note)
{
  const kvnImageInsertOptions& o = imageInsertOptions();
  const QString name = QFileInfo(source).fileName();
  const qint64 size = QFileInfo(source).size();
  const qint64 png = pngPictureLength(source);
  // For a file that is not a PNG, or a PNG whose end was not found, the whole file counts as
  // picture.
  const qint64 picture = png > 0 ? png : size;
  // Eight bytes a pixel (16 bits a channel, four channels) and room for what
  // a picture file says besides its pixels.
  const qint64 most = qint64(o.PixelSizeX) * o.PixelSizeY * 8 + (qint64(16) << 20);
  // A picture of 1000 x 1000 pixels may take 8,000,000 + 16,777,216 = 24,777,216 bytes. The PNG's
  // trailing bytes are not counted here, as they are not copied.
  if (picture > most)
  {
    error = trq("%1 was not copied: its %2 bytes are more than a picture of %3 x %4 pixels holds.")
              .arg(name)
              .arg(picture)
              .arg(o.PixelSizeX)
              .arg(o.PixelSizeY);
    return false;
  }
  // Nothing follows the picture, so the file is copied directly without a temporary one.
  if (picture >= size)
    return kvnCopyIntoProject(source, 3, pDb, copy, error);
  // The temporary folder lives until this function returns, which covers the final copy out of it.
  // Writing into a folder of its own lets the shortened file keep the source's name.
  QTemporaryDir part;
  QFile in(source), out(part.filePath(name));
  bool written = part.isValid() && in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
  for (qint64 left = picture; written && left > 0;)
  {
    const QByteArray block = in.read(qMin<qint64>(left, 1 << 20));
    // An empty block means that the source ended early or could not be read. It ends the loop as a
    // failure, as does a short write.
    written = !block.isEmpty() && out.write(block) == block.size();
    left -= block.size();
  }
  // Closing flushes the buffered bytes, so the copy made below sees the complete file.
  out.close();
  if (!written)
  {
    error = trq("%1 could not be copied.").arg(name);
    return false;
  }
  note = trq("The %1 bytes after the picture's end in %2 are left out of its copy.").arg(size - picture).arg(name);
  return kvnCopyIntoProject(out.fileName(), 3, pDb, copy, error);
}

// Ends the panel and the outline however the command ends.
struct PanelScope
{
  // The destructor runs on return, cancel and exception alike. The tracker is static and outlives
  // the drawable, so its raw pointer is cleared here. The drawable member is released only after
  // this body, so it still exists while the view erases it.
  ~PanelScope()
  {
    g_panelActive = false;
    PlaceImageTracker& tracker = placeImageTracker();
    if (drawable && drawable->view)
      drawable->view->erase(drawable.get());
    tracker.drawable = nullptr;
  }
  // This is the owning reference; the tracker holds the same object by a plain pointer.
  OdSmartPtr<AdvImageRectDrawable> drawable;
};
} // namespace

// The one instance lives as long as the process, so a rotation set in one run is still in force
// for the next image, unless a world file resets it to zero.
kvnImageInsertOptions& imageInsertOptions()
{
  static kvnImageInsertOptions options;
  return options;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& imageInsertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

// The tracker is a single static object, so its state survives a command and has to be cleared
// with reset before each run.
PlaceImageTracker& placeImageTracker()
{
  static OdStaticRxObject<PlaceImageTracker> tracker;
  return tracker;
}

bool AdvImageRectDrawable::subWorldDraw(OdGiWorldDraw* draw) const
{
  // A polyline needs two points. Before the first updateOutline the list is empty and nothing is
  // drawn.
  if (points.size() < 2)
    return false;
  draw->subEntityTraits().setColor(5);
  draw->geometry().polyline(OdInt32(points.size()), points.asArrayPtr());
  return true;
}

int PlaceImageTracker::addDrawables(OdGsView* view)
{
  if (view && drawable)
    view->add(drawable, nullptr);
  return 1;
}

void PlaceImageTracker::removeDrawables(OdGsView* view)
{
  if (view && drawable)
    view->erase(drawable);
}

// Forgetting loadedPath makes the next reloadImage read the file even when the previous run used
// the same path. The shared options are left alone.
void PlaceImageTracker::reset(AdvImageRectDrawable* d)
{
  drawable = d;
  loadedPath.clear();
  cornerX = cornerY = 0.0;
  width = height = 1.0;
  pickingFirstPoint = true;
  georeferenced = false;
  note.clear();
}

void PlaceImageTracker::setValue(const OdGePoint3d& p)
{
  kvnImageInsertOptions& o = imageInsertOptions();
  // While the first point is being picked the cursor moves only the corner; the size stays as
  // loaded or typed.
  if (pickingFirstPoint)
  {
    cornerX = p.x;
    cornerY = p.y;
    updateOutline();
    return;
  }
  // The width is the horizontal distance divided by the cosine, so that the rotated base edge ends
  // at the cursor's x. At 60 degrees a cursor 5 units to the right gives a width of 10. The
  // cursor's y is not used, and a cursor left of the corner gives a negative width here.
  const double c = std::cos(o.Rotation);
  // Near 90 or 270 degrees the base edge is vertical and a horizontal distance cannot determine
  // its length, so the size is kept.
  if (std::fabs(c) < 1e-9)
    return;
  o.RealSizeX = (p.x - cornerX) / c;
  o.RealSizeY = heightByRatio(o, o.RealSizeX);
  updateOutline();
  refreshToolPanels();
}

void PlaceImageTracker::reloadImage()
{
  kvnImageInsertOptions& o = imageInsertOptions();
  pickingFirstPoint = true;
  const QString path = o.PathFile.toQString();
  // The same path again keeps the current sizes, including those typed into the panel. An empty
  // path is never taken as already loaded, so it goes on to the read and its error.
  if (path.compare(loadedPath, Qt::CaseInsensitive) == 0 && !loadedPath.isEmpty())
  {
    width = o.RealSizeX;
    height = o.RealSizeY;
    return;
  }
  loadedPath = path;
  note.clear();
  // The header gives the size in pixels and a world file the size of a
  // pixel: a georeferenced raster of tens of thousands of pixels on a side is
  // never decoded. Without one the resolution is the picture's, read whole
  // (a scaled picture's is rounded) within the bound, so that a picture that
  // would decode to gigabytes is refused.
  QString error;
  const QSize pixels = kvnReadBoundedImageSize(path, &error);
  kvnImageWorldFileObject world;
  QString reason;
  const bool hasWorldFile = QFileInfo::exists(kvnImageWorldFileObject::worldFileName(path));
  // The world file is loaded only if the image header gave a size. If it is refused, reason holds
  // the cause for the note written later.
  georeferenced = pixels.isValid() && hasWorldFile && world.loadChecked(path, reason);
  QImage image;
  if (pixels.isValid() && !georeferenced)
    image = kvnReadBoundedImage(path, kvnMaxImageSide, &error);
  if (!pixels.isValid() || (!georeferenced && image.isNull()))
  {
    note = trq("%1 cannot be read as an image: %2").arg(QFileInfo(path).fileName(), error);
    // A refused world file would have spared the decode: it is named.
    if (pixels.isValid() && hasWorldFile)
      note += QLatin1Char(' ') + trq("The world file is ignored: %1.").arg(reason);
    // Zero pixel counts are the signal for failure: the command tests them after this call and
    // stops before asking for a point.
    o.PixelSizeX = o.PixelSizeY = 0;
    o.RealSizeX = o.RealSizeY = 0.0;
    georeferenced = false;
    width = height = 0.0;
    return;
  }
  o.PixelSizeX = pixels.width();
  o.PixelSizeY = pixels.height();
  if (georeferenced)
  {
    // The sign is dropped because world files commonly give a negative pixel height, the rows
    // running downward. With 0.5 units a pixel, 2000 pixels make 1000 units.
    o.RealSizeX = std::fabs(world.pixelSize().x) * o.PixelSizeX;
    o.RealSizeY = std::fabs(world.pixelSize().y) * o.PixelSizeY;
    o.Rotation = 0.0;
  }
  else
  {
    // The counts are dots per metre, so pixels divided by them give metres: 3000 pixels at 11811
    // make about 0.254. A value nearer to zero than 10 is raised to 10, which rules out a division
    // by zero and makes the same 3000 pixels 300 wide.
    double dpmX = image.dotsPerMeterX(), dpmY = image.dotsPerMeterY();
    if (std::fabs(dpmX) < 10)
      dpmX = 10;
    if (std::fabs(dpmY) < 10)
      dpmY = 10;
    if (hasWorldFile)
      note = trq("The world file is ignored: %1.").arg(reason);
    o.RealSizeX = o.PixelSizeX / dpmX;
    o.RealSizeY = o.PixelSizeY / dpmY;
  }
  width = o.RealSizeX;
  height = o.RealSizeY;
}

void PlaceImageTracker::updateOutline()
{
  const kvnImageInsertOptions& o = imageInsertOptions();
  // The tracker's size is refreshed even when there is no drawable to redraw.
  width = o.RealSizeX;
  height = o.RealSizeY;
  if (!drawable)
    return;
  const OdGePoint3d c(cornerX, cornerY, 0.0);
  // The corners are laid out unrotated and then turned about the first corner, which stays fixed.
  // That corner is appended again at the end, so five points form a closed outline.
  OdGeMatrix3d turn = OdGeMatrix3d::rotation(o.Rotation, OdGeVector3d::kZAxis, c);
  drawable->points.clear();
  drawable->points.append(c);
  const OdGePoint3d corners[] = {OdGePoint3d(cornerX + width, cornerY, 0), OdGePoint3d(cornerX + width, cornerY + height, 0),
                                 OdGePoint3d(cornerX, cornerY + height, 0)};
  for (const OdGePoint3d& p : corners)
    drawable->points.append(turn * p);
  drawable->points.append(c);
}

bool imageInsertValues(OdPropContext& root, OdDbDatabase* pDb)
{
  if (!g_panelActive)
    return false;
  kvnImageInsertOptions& o = imageInsertOptions();
  // The test is written as a negated range so that NaN, for which both comparisons are false, is
  // also replaced by 1.
  if (!(o.RealSizeX >= -1e9 && o.RealSizeX <= 1e9))
    o.RealSizeX = 1;
  if (!(o.RealSizeY >= -1e9 && o.RealSizeY <= 1e9))
    o.RealSizeY = 1;
  OdDbUnitsFormatter& f = pDb->formatter();
  root.addProperty(kPrefix + OD_T("PathFile"), o.PathFile, OD_T("filedialog"))
    .attr(OD_T("filters"), OD_T("*.bmp *.jpg *.jpeg *.png *.tif *.tiff"))
    .setEnabled(true)
    .setVisibleName(tr("File"));
  root.addProperty(kPrefix + OD_T("PixelSizeX"), od(QString::number(o.PixelSizeX)), OD_T("int"))
    .setEnabled(false)
    .setVisibleName(tr("Pixel Size X"));
  root.addProperty(kPrefix + OD_T("PixelSizeY"), od(QString::number(o.PixelSizeY)), OD_T("int"))
    .setEnabled(false)
    .setVisibleName(tr("Pixel Size Y"));
  // The sizes and the angle are shown in the drawing's own unit format; setImageInsertValue parses
  // the text back with the same database's formatter.
  root.addProperty(kPrefix + OD_T("RealSizeX"), f.formatLinear(o.RealSizeX), OD_T("distance"))
    .setVisibleName(tr("Real Size X"));
  root.addProperty(kPrefix + OD_T("RealSizeY"), f.formatLinear(o.RealSizeY), OD_T("distance"))
    .setVisibleName(tr("Real Size Y"));
  root.addProperty(kPrefix + OD_T("Rotation"), f.formatAngle(o.Rotation), OD_T("angle")).setVisibleName(tr("Rotation"));
  return true;
}

bool setImageInsertValue(const OdString& name, const OdString& value, OdPropSource::Action_t& action,
                         OdDbDatabase* pDb)
{
  kvnImageInsertOptions& o = imageInsertOptions();
  PlaceImageTracker& tracker = placeImageTracker();
  // A text the formatter cannot read leaves the value as it was.
  const auto read = [&](bool angle, double& target) {
    try
    {
      // target may already hold an infinite value when this returns false, so callers pass the
      // scratch variable v and copy it to the options only on success.
      target = angle ? pDb->formatter().unformatAngle(value) : pDb->formatter().unformatLinear(value);
      return std::isfinite(target);
    }
    catch (const OdError&)
    {
      return false;
    }
  };
  double v = 0.0;
  if (name == kPrefix + OD_T("PathFile"))
  {
    o.PathFile = value;
    // The outline is updated after the reload because it takes its size from the options the
    // reload has just filled.
    tracker.reloadImage();
    tracker.updateOutline();
    return true;
  }
  if (name == kPrefix + OD_T("PixelSizeX") || name == kPrefix + OD_T("PixelSizeY"))
  {
    bool ok = false;
    const qlonglong n = value.toQString().trimmed().toLongLong(&ok);
    // The number is parsed as 64 bits and range-checked, so the narrowing cast cannot change it. A
    // text that is no number leaves the count as it was.
    if (ok && n >= INT_MIN && n <= INT_MAX)
      (name == kPrefix + OD_T("PixelSizeX") ? o.PixelSizeX : o.PixelSizeY) = OdInt32(n);
    tracker.updateOutline();
    return true;
  }
  if (name == kPrefix + OD_T("RealSizeX"))
  {
    if (read(false, v))
    {
      o.RealSizeX = v;
      o.RealSizeY = heightByRatio(o, v);
    }
    tracker.updateOutline();
    action = 12;
    return true;
  }
  if (name == kPrefix + OD_T("RealSizeY"))
  {
    if (read(false, v))
    {
      o.RealSizeY = v;
      // This is the inverse of heightByRatio: for 4000 x 2000 pixels a height of 5 gives a width
      // of 10. With no pixel height the width equals the height.
      o.RealSizeX = o.PixelSizeY ? double(o.PixelSizeX) / double(o.PixelSizeY) * v : v;
    }
    tracker.updateOutline();
    action = 12;
    return true;
  }
  if (name == kPrefix + OD_T("Rotation"))
  {
    if (read(true, v))
      o.Rotation = v;
    tracker.updateOutline();
    return true;
  }
  return false;
}

void _imageinsert_func(OdEdCommandContext* pCmdCtx)
{
  g_panelActive = false;
  OdDbCommandContext* pCtx = kvnDrawingCommandContext(pCmdCtx);
  OdDbDatabasePtr pDb = pCtx->database();
  OdDbDatabase* db = pDb.get();
  OdEdUserIO* io = pCtx->userIO();
  const QString chosen = kvnImportFileChooser()(trq("Select Image"), QString(),
                                                trq("Image Files (*.png *.jpg *.bmp *.tif *.gif)"));
  // An empty name means that no file was chosen. Nothing has been set up at this point, so there
  // is nothing to undo.
  if (chosen.isEmpty())
    return;
  IkvnConsole* console = getConsole();
  ConfigurablePropBasePtr source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  // The callbacks capture the plain database pointer, which pDb keeps valid until the function
  // ends.
  source->setCallbacks([db](OdPropContext& root) { return imageInsertValues(root, db); },
                       [db](const OdString& name, const OdString& value, OdPropSource::Action_t& action) {
                         return setImageInsertValue(name, value, action, db);
                       },
                       [](const OdString&, OdStringArray&, OdStringArray&) { return false; });
  // Declared after source, so the panel scope is destroyed before the property source it was
  // given.
  std::unique_ptr<ConsoleTrackerScope> panel;
  std::unique_ptr<kvnToolBarCommandManager> toolbar;
  if (console)
  {
    panel.reset(new ConsoleTrackerScope(source.get(), db));
    toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, nullptr, imageInsertMode(), false));
    console->refreshToolPanels();
  }
  bool placed = false;
  {
    PanelScope scope;
    kvnImageInsertOptions& o = imageInsertOptions();
    o.PathFile = od(chosen);
    PlaceImageTracker& tracker = placeImageTracker();
    scope.drawable = OdRxObjectImpl<AdvImageRectDrawable>::createObject();
    scope.drawable->view = activeGraphicsView();
    // reset has to come before reloadImage, which would otherwise take an unchanged path from an
    // earlier run as already loaded.
    tracker.reset(scope.drawable.get());
    if (scope.drawable->view)
      scope.drawable->view->add(scope.drawable.get(), nullptr);
    tracker.reloadImage();
    if (o.PixelSizeX <= 0 || o.PixelSizeY <= 0)
    {
      io->putError(od(tracker.note));
      return;
    }
    if (!tracker.note.isEmpty())
      io->putString(od(tracker.note));
    tracker.updateOutline();
    // The panel is opened only now, when the options describe an image that could be read.
    g_panelActive = true;
    refreshToolPanels();
    OdGePoint3d origin;
    try
    {
      origin = io->getPoint(tr("Pick insertion point:"), 0, nullptr, OdString(), &tracker);
      // The returned point is set explicitly, so the corner of the outline matches the origin
      // passed to createImage whatever position was tracked last.
      tracker.setValue(origin);
      if (!tracker.georeferenced)
      {
        // From here on setValue changes the width instead of the corner. A georeferenced image
        // skips this, as its size is already known.
        tracker.pickingFirstPoint = false;
        const OdGePoint3d second = io->getPoint(tr("Pick second point:"), 0, nullptr, OdString(), &tracker);
        tracker.setValue(second);
      }
      placed = true;
    }
    catch (const OdEdCancel&)
    {
    }
    if (placed)
    {
      // The size can end up unusable, for example when the second point has the same x as the
      // first and the width becomes zero. This is checked before the file is copied.
      if (!(std::isfinite(o.RealSizeX) && std::isfinite(o.RealSizeY)) || o.RealSizeX == 0.0 || o.RealSizeY == 0.0)
      {
        io->putError(tr("The image would have no size: nothing was inserted."));
        placed = false;
      }
    }
    if (placed)
    {
      QString copy, error, note;
      // The copy is made only after the points are accepted, so a cancelled insertion adds no file
      // to the project. PathFile is read again here because the panel may have changed it since
      // the file was chosen.
      if (!copyPictureIntoProject(db, o.PathFile.toQString(), copy, error, note))
      {
        io->putError(od(error));
        placed = false;
      }
      else
      {
        if (!note.isEmpty())
          io->putString(od(note));
        createImage(db, copy, origin);
      }
    }
  }
  // The repeat is queued after the inner scope has ended, so the outline and the panel flag are
  // already cleared. A cancelled or refused insertion ends the series.
  if (placed && console && imageInsertMode() == kvnOdDbSplineStaticEx::InsertMulti)
    console->queueCommand(QStringLiteral("imageinsert"), true, nullptr, 0);
  // The view change also runs after a cancel, but not when no file was chosen or the image could
  // not be read, since those paths return earlier.
  if (console)
    console->executeCommand(QStringLiteral("view top"), false, nullptr);
}
