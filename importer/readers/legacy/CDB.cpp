/*
 * Turns primitives handed over by an importer into entities of a drawing database. Construction
 * checks the database and loads linetypes; after that, layers and linetypes are registered under
 * the importer's numbers, ahead of the entities that use them. Vector shapes go through a make
 * function and then place, which readies the block records, applies layer, colour, weight and
 * linetype, and appends to model space. Raster images take their own path and share only the block
 * records and the layer step. Lookups by number are remembered between calls, so registering a
 * layer or linetype must also drop what was remembered.
 */
#include "CDB.h"

#include "IPolylineImp.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"
#include "kvnBoundedImage.h"

#include "OdDbArc.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbEllipse.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbLinetypeTable.h"
#include "OdDbPoint.h"
#include "OdDbRasterImage.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QFileInfo>

#include <random>
#include <stdexcept>

namespace
{
OdString odText(const std::wstring& text) { return OdString(text.c_str()); }

// The file name followed by five characters of [0-9A-Za-z].
OdString randomKey(const OdString& fileName)
{
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::mt19937 twister(device());
  // Both ends are included: 0 to 61 covers the 10 digits and 52 letters and stops short of the
  // terminating zero of the array.
  std::uniform_int_distribution<int> pick(0, 61);
  OdString key = fileName;
  for (int k = 0; k < 5; ++k)
    key += OdChar(kChars[pick(twister)]);
  return key;
}

// The file name as a key of the image dictionary: characters no key may hold
// become "_", and a name without characters is "image".
OdString imageKey(QString name)
{
  for (QChar& c : name)
    if (c.unicode() < 0x20 || QStringLiteral("|*?<>").contains(c))
      c = QLatin1Char('_');
  if (name.isEmpty())
    name = QStringLiteral("image");
  // "a?b.png" becomes "a_b.png", so different files can end up with one key; addRaster settles
  // such clashes. The cut comes before randomKey adds its five characters, so a key has at most
  // 2045.
  return OdString::fromQString(name.left(2040));
}

// The frame (p, i, j, unit i x j) of a circular arc as a rigid motion: the
// axes' length goes to the radius instead (a matrix scaling the plane and not
// its normal is one a circle refuses to be moved by).
OdGeMatrix3d arcFrame(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j)
{
  // With i = (2,0,0) and j = (0,2,0) the axes come out as (1,0,0), (0,1,0) and (0,0,1), and the
  // length 2 is left to the caller's radius. The second axis is rebuilt from the normal and x, so
  // j only decides the plane and the side, and the frame stays right-angled even if j is not
  // square to i.
  const OdGeVector3d n = i.crossProduct(j).normal();
  const OdGeVector3d x = i.normal();
  OdGeMatrix3d m;
  m.setCoordSystem(p, x, n.crossProduct(x).normal(), n);
  return m;
}
} // namespace

QString CDB::applicationLinetypeFile()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // Without the settings service the path is empty. The folder from the settings may hold path
  // variables, so it is expanded before the file name is added.
  if (!app)
    return QString();
  const QString folder = app->settings()
                           .value(QStringLiteral("project_manager/vars/templatesFolder"),
                                  app->documentsFolder() + QStringLiteral("/Templates"))
                           .toString();
  return app->expandPathVariables(folder) + QStringLiteral("/acadiso.lin");
}

CDB::CDB(OdDbDatabasePtr database) : m_database(database)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  // A null here is not final: init then takes the services of the database itself.
  m_services = app ? app->hostAppServices() : nullptr;
  init(applicationLinetypeFile());
}

CDB::CDB(OdDbDatabasePtr database, const QString& linetypeFile, OdDbHostAppServices* services)
  : m_database(database), m_services(services)
{
  init(linetypeFile);
}

CDB::~CDB()
{
  m_layers.clear();
  m_linetypes.clear();
  // The block records held open are let go before the database they belong to.
  m_modelSpace.release();
  m_targetBlock.release();
  m_database.release();
}

void CDB::init(const QString& linetypeFile)
{
  // Comes first because the fallback for the services below already calls the database. The
  // exception leaves the constructor, so no object with a null database exists.
  if (m_database.isNull())
    throw std::runtime_error("Db is null");
  if (!m_services)
    m_services = m_database->appServices();
  // Only the linetype names depend on the file: without it the import goes on.
  try
  {
    // Linetypes the drawing already has keep their definitions, as duplicates are ignored.
    m_database->loadLineTypeFile(OD_T("*"), OdString::fromQString(linetypeFile), OdDb::kDltIgnore,
                                 OdDb::kTextFileEncodingDefault);
  }
  catch (const OdError& error)
  {
    warn(QStringLiteral("The linetypes of \"%1\" are not loaded: %2")
           .arg(linetypeFile, error.description().toQString()));
  }
}

void CDB::warn(const QString& text) const
{
  // Without services the text is dropped and the import goes on.
  if (m_services)
    m_services->warning(OdString::fromQString(text));
}

bool CDB::ensureTargetBlock()
{
  // A set target block also means that model space is open for writing, which applyStyleAndAppend
  // and addRaster rely on.
  if (!m_targetBlock.isNull())
    return true;
  OdDbBlockTablePtr table = m_database->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  // Opened ahead of the branch below, so a drawing that already has the block gets its model space
  // too.
  m_modelSpace = m_database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId existing = table->getAt(OD_T("LINES"));
  if (!existing.isNull())
  {
    // An existing block is taken as it is, and no second pair of references is inserted.
    m_targetBlock = existing.safeOpenObject(OdDb::kForWrite);
    return !m_targetBlock.isNull();
  }
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OD_T("LINES"));
  block->setBlockScaling(OdDbBlockTableRecord::kAny);
  // The block gets its object id by joining the table, and both references below need that id.
  table->add(block);
  m_targetBlock = block;

  OdDbBlockReferencePtr inModel = OdDbBlockReference::createObject();
  inModel->setBlockTableRecord(block->objectId());
  m_modelSpace->appendOdDbEntity(inModel);
  OdDbBlockReferencePtr inPaper = OdDbBlockReference::createObject();
  inPaper->setBlockTableRecord(block->objectId());
  OdDbBlockTableRecordPtr paper = m_database->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
  paper->appendOdDbEntity(inPaper);
  return true;
}

void CDB::applyLayer(OdDbEntity* entity, uint32_t layer)
{
  // Entities tend to come in runs on one layer, so the last lookup is kept. A miss is kept as
  // well, as a null entry, and such entities stay on the layer they have.
  if (!m_lastLayerKnown || m_lastLayer != layer)
  {
    const auto found = m_layers.find(layer);
    m_lastLayer = layer;
    m_lastLayerEntry = found != m_layers.end() ? &found->second : nullptr;
    m_lastLayerKnown = true;
  }
  if (!m_lastLayerEntry)
    return;
  Layer& entry = *m_lastLayerEntry;
  // The platform's own test of a hidden layer, made once per layer instead of per entity.
  if (entry.hidden == Layer::kNotLooked)
  {
    const OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::cast(entry.id.openObject());
    // A record that cannot be opened counts as shown. For a hidden layer the entity is left on its
    // own layer but is still appended by the caller.
    const bool hidden = !record.isNull() && record->isHidden();
    entry.hidden = hidden ? Layer::kHidden : Layer::kShown;
  }
  if (entry.hidden == Layer::kShown)
    entity->setLayer(entry.id, true, true);
}

OdDbObjectId CDB::linetypeOf(uint32_t ltype)
{
  // The remembered id may be null, so a name the drawing lacks is also looked up just once.
  const auto known = m_linetypeIds.find(ltype);
  if (known != m_linetypeIds.end())
    return known->second;
  const auto named = m_linetypes.find(ltype);
  // A number never registered falls back to Continuous.
  const OdString name = named != m_linetypes.end() ? named->second : OdString(OD_T("Continuous"));
  OdDbLinetypeTablePtr table = m_database->getLinetypeTableId().safeOpenObject();
  const OdDbObjectId id = table->getAt(name);
  m_linetypeIds[ltype] = id;
  return id;
}

void CDB::applyStyleAndAppend(OdDbEntity* entity, uint32_t layer, const LineStyle& style)
{
  applyLayer(entity, layer);
  // Swaps colours 1 and 7 and passes the rest through: 1 gives 7, 7 gives 1, 3 stays 3.
  const uint32_t index = style.lcolor == 1 ? 7 : style.lcolor == 7 ? 1 : style.lcolor;
  entity->setColorIndex(OdUInt16(index & 0xFFFF), true);
  // Just two weights come out: width 1 gives the zero weight, and any other width, 0 included,
  // gives 0.50 mm.
  entity->setLineWeight(style.lwidth == 1 ? OdDb::kLnWt000 : OdDb::kLnWt050, true);
  // A name the drawing has no linetype of leaves the entity's linetype as it is.
  const OdDbObjectId linetype = linetypeOf(style.ltype);
  if (!linetype.isNull())
    entity->setLinetype(linetype, true);
  // Needs model space open, so callers come through place and not straight here.
  m_modelSpace->appendOdDbEntity(entity);
}

void CDB::addLayer(uint32_t id, const std::wstring& name, bool visible, bool, bool, int32_t)
{
  const OdString layerName = odText(name);
  // A name no layer can have (none at all, say) makes no layer: its entities keep their own.
  if (OdDbSymbolTableRecord::validateName(layerName, false) != eOk)
  {
    warn(QStringLiteral("The layer %1 \"%2\" is not made: a drawing takes no layer of that name")
           .arg(id)
           .arg(layerName.toQString()));
    return;
  }
  OdDbLayerTablePtr table = m_database->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId layerId = table->getAt(layerName);
  // A layer already in the drawing is reused unchanged; the visible flag counts only for a layer
  // made here.
  if (layerId.isNull())
  {
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(layerName);
    record->setIsFrozen(false);
    record->setIsLocked(false);
    record->setIsOff(!visible);
    record->setIsHidden(false);
    layerId = table->add(record);
  }
  m_layers[id] = Layer{layerId};
  // A miss remembered for this number would otherwise keep later entities off the new layer.
  m_lastLayerKnown = false;
}

void CDB::addLinetype(uint32_t id, const std::wstring& name)
{
  m_linetypes[id] = odText(name);
  // The number may already have been resolved, to Continuous for instance; dropping that id makes
  // the next entity look up the new name.
  m_linetypeIds.erase(id);
}

OdDbEntityPtr CDB::makeLine(const OdGePoint3d& p1, const OdGePoint3d& p2)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(p1);
  line->setEndPoint(p2);
  return line;
}

OdDbEntityPtr CDB::makeArc(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, double sweep)
{
  OdDbArcPtr arc = OdDbArc::createObject();
  // The frame below carries no scale, so the length of i is applied here: r = 3 with i of length 2
  // gives radius 6.
  arc->setRadius(r * i.length());
  // An arc turns counter-clockwise from its start: a negative sweep runs from there back to 0.
  arc->setStartAngle(sweep < 0.0 ? sweep : 0.0);
  // A sweep of -1.5 gives an arc from -1.5 to 0, the same points as running clockwise from 0.
  arc->setEndAngle(sweep < 0.0 ? 0.0 : sweep);
  // Radius and angles are set in the arc's own plane around the origin, and the move to p comes
  // last.
  arc->transformBy(arcFrame(p, i, j));
  return arc;
}

OdDbEntityPtr CDB::makeCircle(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setRadius(r * i.length());
  // Scaled and moved the same way as in makeArc.
  circle->transformBy(arcFrame(p, i, j));
  return circle;
}

OdDbEntityPtr CDB::makeEllipse(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                               double startAngle, double endAngle)
{
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  const OdGeVector3d normal = majorAxis.crossProduct(minorAxis).normal();
  // Axes the ellipse refuses (no length, parallel) make no entity.
  if (ellipse->set(centre, normal, majorAxis, minorAxis.length() / majorAxis.length(), startAngle, endAngle) != eOk)
    return OdDbEntityPtr();
  return ellipse;
}

OdDbEntityPtr CDB::makePoint(const OdGePoint3d& position)
{
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(position);
  return point;
}

void CDB::place(OdDbEntity* entity, uint32_t layer, const LineStyle& style)
{
  // The block is readied before the entity is tested, so a null entity still creates it. A null
  // from makeEllipse is thus skipped without an error.
  if (ensureTargetBlock() && entity)
    applyStyleAndAppend(entity, layer, style);
}

void CDB::addLine(const OdGePoint3d& p1, const OdGePoint3d& p2, uint32_t layer, const LineStyle& style)
{
  place(makeLine(p1, p2), layer, style);
}

void CDB::addSurface() {}

void CDB::addPolylines(const Loops& loops, uint32_t layer, const LineStyle& style)
{
  // Readies the block and model space even when there are no loops.
  place(nullptr, layer, style);
  for (const Loop& loop : loops)
  {
    OdDbEntityPtr entity = buildLoopEntity(loop);
    if (!entity.isNull())
      place(entity, layer, style);
  }
}

void CDB::addArc(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, double sweep,
                 uint32_t layer, const LineStyle& style)
{
  place(makeArc(p, i, j, r, sweep), layer, style);
}

void CDB::addCircle(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, uint32_t layer,
                    const LineStyle& style)
{
  place(makeCircle(p, i, j, r), layer, style);
}

void CDB::addEllipse(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                     double startAngle, double endAngle, uint32_t layer, const LineStyle& style)
{
  place(makeEllipse(centre, majorAxis, minorAxis, startAngle, endAngle), layer, style);
}

void CDB::addPoint(const OdGePoint3d& position, uint32_t, uint32_t layer, const LineStyle& style)
{
  place(makePoint(position), layer, style);
}

void CDB::addRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, const std::wstring& path,
                    const OdGePoint2dArray& clipPoints, bool clipInverted, uint32_t layer)
{
  // Opens model space for the append at the end.
  if (!ensureTargetBlock())
    return;
  OdDbDictionaryPtr named = m_database->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbDictionaryPtr images = OdDbDictionary::cast(named->getAt(OD_T("ACAD_IMAGE_DICT"), OdDb::kForWrite));
  if (images.isNull())
  {
    images = OdDbDictionary::createObject();
    // The new dictionary joins the drawing before any definition is put into it.
    named->setAt(OD_T("ACAD_IMAGE_DICT"), images);
  }
  const OdString file = odText(path);
  OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
  definition->setSourceFileName(file);
  // The size in pixels from the file's header, when it names a plain file (a
  // device or a pipe is not waited for) and the pictures it holds are within
  // their bound.
  if (QFileInfo(file.toQString()).isFile())
  {
    const QSize pixels = kvnReadBoundedImageSize(file.toQString(), nullptr, kvnAnyImageSide);
    // A size that could not be read leaves the definition without one, and the image is still
    // placed.
    if (pixels.isValid() && !pixels.isEmpty())
      definition->setSize(OdGeVector2d(pixels.width(), pixels.height()));
  }
  const OdString fileName = imageKey(QFileInfo(file.toQString()).fileName());
  OdString key = fileName;
  // The plain name is tried first. Each retry starts again from it, so suffixes do not pile up: a
  // taken "a.png" becomes "a.png" plus five characters.
  while (images->has(key))
    key = randomKey(fileName);
  const OdDbObjectId definitionId = images->setAt(key, definition);

  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  if (image->setOrientation(origin, u, v) != eOk)
  {
    warn(QStringLiteral("The raster image \"%1\" has no placement and is not placed").arg(file.toQString()));
    return;
  }
  image->setImageDefId(definitionId);
  // Fewer than three points enclose no area, so the image goes in unclipped, as it also does when
  // the transform below has no inverse.
  if (clipPoints.size() >= 3)
  {
    // From the image plane (along the unit vectors of u and v) to pixels.
    OdGeMatrix3d pixelToModel, modelToPixel;
    image->getPixelToModelTransform(pixelToModel);
    if (pixelToModel.inverse(modelToPixel, 1e-12))
    {
      // Clip points are distances in drawing units, not fractions of the image: with u = (10,0,0),
      // q.x = 2.5 lies 2.5 units from the origin, a quarter of the way along.
      const OdGeVector3d du = u.normal(), dv = v.normal();
      OdGePoint2dArray boundary;
      boundary.reserve(clipPoints.size() + 1);
      for (const OdGePoint2d& q : clipPoints)
      {
        const OdGePoint3d pixel = modelToPixel * (origin + du * q.x + dv * q.y);
        boundary.append(OdGePoint2d(pixel.x, pixel.y));
      }
      // Closes the outline: four corners become five points, and an outline already closed gets
      // none added.
      if (!boundary.first().isEqualTo(boundary.last()))
        boundary.append(boundary.first());
      // Clipping is switched on only once the boundary has been accepted.
      if (image->setClipBoundary(OdDbRasterImage::kPoly, boundary) == eOk)
      {
        image->setClipped(true);
        image->setDisplayOpt(OdDbRasterImage::kClip, true);
        image->setClipInverted(clipInverted);
      }
    }
  }
  // An image takes just the layer, with no colour, weight or linetype, and therefore does not go
  // through place.
  applyLayer(image, layer);
  m_modelSpace->appendOdDbEntity(image);
}
