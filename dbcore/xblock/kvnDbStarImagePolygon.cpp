/*
 * Shows a model as one textured quad per viewport and builds the picture atlas behind it.
 * setAllImages and setImageAtNormal stack the pictures top to bottom in one ARGB32 image, save it
 * with an alpha picture, and let resetMaterial bind both files to the entity's own material. Each
 * element keeps a normal and the vertical slot of its picture, so element order and atlas order
 * must stay equal. On display, subViewportDraw decides visibility, then draw asks
 * getElementForView for the element and maps its slot onto the quad. The entity must be in a
 * database before files are named, because the names come from its object reference.
 */
#include "kvnDbStarImagePolygon.h"
#include "kvnImageServices.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbMaterial.h"
#include "OdDbXRefMan.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>

ODRX_DEFINE_MEMBERS_EX(kvnDbStarImagePolygon, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069,
                       OD_T("KVNDBSTARIMAGEPLG"),
                       OD_T("kvnDbStarImagePolygonPtr | Description : A MultiImages entity drawing the image most "
                            "parallel to the view"))

namespace {

// Above any value compared with it: the cross product of two unit vectors is at most 1 long, so
// the first candidate is accepted.
const double kStartBound = 1000000.0;

OdString relativeOdPath(const QDir& folder, const QString& path)
{
  return OdString::fromQString(folder.relativeFilePath(path));
}

// Without a database this is the process's current directory, and relative paths are then taken
// from there.
QDir drawingFolder(const OdDbDatabase* pDb)
{
  return pDb ? QFileInfo(pDb->getFilename().toQString()).absoluteDir() : QDir();
}

void setMaterialMaps(OdDbMaterial* material, const QDir& folder, const QString& atlas, const QString& alpha)
{
  OdDbMaterialColor white(OdCmEntityColor(255, 255, 255));
  white.setMethod(OdDbMaterialColor::kOverride);
  white.setFactor(1.0);
  OdDbMaterialMap diffuse;
  diffuse.setSourceFileName(relativeOdPath(folder, atlas));
  material->setDiffuse(white, diffuse);
  // The opacity map is set only when the alpha file already exists, so the files have to be saved
  // before this runs. Otherwise the material keeps the opacity it had.
  if (!alpha.isEmpty() && QFileInfo::exists(alpha)) {
    OdDbMaterialMap opacity;
    opacity.setSourceFileName(relativeOdPath(folder, alpha));
    material->setOpacity(1.0, opacity);
  }
}

// The atlas code copies raw memory and counts four bytes per pixel. ARGB32 rows have no padding,
// so width * height * 4 is the exact size of a picture.
QImage argb32(const QImage& image)
{
  return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

kvnDbStarImagePolygon::kvnDbStarImagePolygon()
  : m_extents(OdGePoint3d(-0.5, -0.5, 0.0), OdGePoint3d(0.5, 0.5, 1.0)), m_viewSize(1.0, 1.0)
{
}

OdGePoint3d kvnDbStarImagePolygon::position() const
{
  assertReadEnabled();
  return m_position;
}

void kvnDbStarImagePolygon::setPosition(const OdGePoint3d& position)
{
  assertWriteEnabled();
  m_position = position;
  recordGraphicsModified();
}

OdGeExtents3d kvnDbStarImagePolygon::extents() const
{
  assertReadEnabled();
  return m_extents;
}

void kvnDbStarImagePolygon::setExtents(const OdGeExtents3d& extents)
{
  assertWriteEnabled();
  m_extents = extents;
}

OdGeVector2d kvnDbStarImagePolygon::viewSize() const
{
  assertReadEnabled();
  return m_viewSize;
}

void kvnDbStarImagePolygon::setViewSize(const OdGeVector2d& size)
{
  assertWriteEnabled();
  m_viewSize = size;
}

int kvnDbStarImagePolygon::numElements() const
{
  assertReadEnabled();
  return m_elements.size();
}

kvnDbStarImagePolygon::ElementPtr kvnDbStarImagePolygon::elementAtIndex(int index) const
{
  assertReadEnabled();
  // The assertion is for debug builds; the test after it still refuses a bad index where
  // assertions are compiled out.
  ODA_ASSERT(index >= 0 && index < m_elements.size());
  if (index < 0 || index >= m_elements.size())
    throw OdError(eInvalidIndex);
  return m_elements[index];
}

void kvnDbStarImagePolygon::removeElement(int index)
{
  (void)index;
  assertWriteEnabled();
}

OdDbObjectId kvnDbStarImagePolygon::ownMaterialId() const
{
  assertReadEnabled();
  return m_ownMaterialId;
}

// Ranks elements by the length of the cross product of two unit vectors, the sine of the angle
// between them: a normal 10 degrees off the view scores 0.17 and wins over one 30 degrees off with
// 0.5. The result points into m_elements and is valid only while that element lives.
const kvnDbStarImagePolygon::StarImageElement*
kvnDbStarImagePolygon::getElementForView(const OdGeVector3d& viewDir, const OdGeMatrix3d& xform,
                                         OdGeVector3d* outNormal, bool* outDoubleFace) const
{
  assertReadEnabled();
  // Defaults for the case that nothing is chosen: a zero normal, which draw tests for, and
  // double-faced.
  if (outNormal)
    *outNormal = OdGeVector3d::kIdentity;
  if (outDoubleFace)
    *outDoubleFace = true;
  // Judged on the direction alone: the camera's distance, a length in the
  // drawing's unit, would otherwise pass the bound in a far view.
  OdGeVector3d d = viewDir;
  if (!d.isZeroLength())
    d.normalize();
  double bound = kStartBound;
  const StarImageElement* chosen = nullptr;
  for (const ElementPtr& element : m_elements) {
    OdGeVector3d n = element->normal;
    n.transformBy(xform);
    // The transform may scale the normal; at unit length the cross product is again a plain sine.
    n.normalize(OdGeContext::gZeroTol);
    // A single-faced picture is skipped when seen from behind or exactly edge-on. A double-faced
    // one stays a candidate, since the sine is the same from both sides.
    if (!element->doubleFace && n.dotProduct(d) <= 0.0)
      continue;
    const bool parallel = d.isParallelTo(n, OdGeContext::gTol);
    const double s = d.crossProduct(n).length();
    // The comparison is strict, so of two equally good elements the earlier one stays. A parallel
    // normal is taken at once and ends the search, as nothing can be closer.
    if (parallel || s < bound) {
      chosen = element.get();
      bound = s;
      if (outNormal)
        *outNormal = n;
      if (outDoubleFace)
        *outDoubleFace = element->doubleFace;
      if (parallel)
        break;
    }
  }
  return chosen;
}

// Emits the quad in world coordinates, so the caller must have cancelled the model transform
// first, as subViewportDraw does.
void kvnDbStarImagePolygon::draw(OdGiViewportDraw* pVd, const OdGeMatrix3d& M) const
{
  assertReadEnabled();
  const OdDbObjectId material = materialId();
  // Draws only while the entity still carries its own material and that material can be opened.
  // With another material the texture slots would address the wrong picture.
  if (material.isNull() || material != m_ownMaterialId || material.openObject().isNull())
    return;
  repairTexturePaths();

  const OdGiViewport& viewport = pVd->viewport();
  // Points from the scene to the viewer, the same sense as the element normals; reversed, the
  // single-faced test would pick the back sides.
  const OdGeVector3d d = viewport.getCameraLocation() - viewport.getCameraTarget();
  OdGeVector3d n;
  const StarImageElement* element = getElementForView(d, M, &n, nullptr);
  if (!element || n.isZeroLength())
    return;

  // The quad's sides are the view size times the scale of the transform, laid in the plane
  // perpendicular to the chosen normal.
  const double s = M.scale();
  OdGeVector3d right = n.perpVector();
  right.normalize();
  right *= s * m_viewSize.x;
  // The sign follows from the cross product: with right (1,0,0) and normal (0,-1,0) this is
  // (0,0,-1). Heights below therefore use absolute z values, and the quad rises from its base
  // whichever way the vector points.
  OdGeVector3d up = right.crossProduct(n);
  up.normalize();
  up *= s * m_viewSize.y;
  // Only x and y of this corner are used; the heights start from z0.
  const OdGePoint3d P = M * m_position - right / 2.0 + up / 2.0;
  // A picture that isn't lying flat starts slightly below the position, by 0.5% of the view
  // height: position z 10 and view height 4 give 9.98 before the transform's own z offset is
  // added.
  const double z0 = (n.isParallelTo(OdGeVector3d::kZAxis) ? 0.01 : m_position.z - 0.005 * m_viewSize.y) +
                    M.getCsOrigin().z;
  const double rz = std::fabs(right.z), uz = std::fabs(up.z);

  const OdGePoint3d vertices[4] = {
    OdGePoint3d(P.x + right.x, P.y + right.y, z0 + rz),
    OdGePoint3d(P.x + right.x - up.x, P.y + right.y - up.y, z0 + rz + uz),
    OdGePoint3d(P.x - up.x, P.y - up.y, z0 + uz),
    OdGePoint3d(P.x, P.y, z0),
  };
  const double ou = element->textureOrigin[0], ov = element->textureOrigin[1];
  const double su = element->textureSize[0], sv = element->textureSize[1];
  // Matched to the vertices by index. Slots are counted from the atlas's first row, so ov is the
  // top of the picture and goes to vertices 1 and 2, while ov + sv goes to 0 and 3. The second of
  // four elements spans 0.25 to 0.5.
  const OdGePoint3d mapping[4] = {OdGePoint3d(ou + su, ov + sv, 0), OdGePoint3d(ou + su, ov, 0),
                                  OdGePoint3d(ou, ov, 0), OdGePoint3d(ou, ov + sv, 0)};
  // One face: the vertex count 4, then its four indices.
  const OdInt32 faces[5] = {4, 0, 1, 2, 3};
  // Hidden edges keep a frame from being drawn around the picture.
  const OdUInt8 edgeVisibility[4] = {kOdGiInvisible, kOdGiInvisible, kOdGiInvisible, kOdGiInvisible};
  OdDbStub* materials[1] = {m_ownMaterialId};
  const OdGeVector3d normals[1] = {n};
  OdGiEdgeData edges;
  edges.setVisibility(edgeVisibility);
  OdGiFaceData faceData;
  faceData.setNormals(normals);
  faceData.setMaterials(materials);
  OdGiVertexData vertexData;
  vertexData.setMappingCoords(mapping);
  pVd->geometry().shell(4, vertices, 5, faces, &edges, &faceData, &vertexData);
}

IkvnDynamicDrawablesManager* kvnDbStarImagePolygon::dynamicDrawablesManager() const
{
  OdDbDatabase* pDb = database();
  // A drawing attached as a reference is shown by the view of its host.
  for (int depth = 0; pDb && depth < 64; ++depth) {
    const OdDbObjectId host = OdDbXRefMan::xrefBlockId(pDb);
    // No host block means this drawing is not attached as a reference, so it is the top one. The
    // step limit ends the climb even if the references never reach such a drawing.
    if (host.isNull())
      break;
    pDb = host.database();
  }
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && pDb ? views->viewOfDatabase(pDb) : nullptr;
  return view ? view->dynamicDrawablesManager() : nullptr;
}

// Returning false asks for a separate draw in each viewport, needed because the picture depends on
// the camera.
bool kvnDbStarImagePolygon::subWorldDraw(OdGiWorldDraw*) const { return false; }

// A drawable that isn't to be shown is still emitted, but fully transparent. Without a manager it
// is visible only in a render regeneration during dragging.
void kvnDbStarImagePolygon::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  const bool render = pVd->regenType() == kOdGiRenderCommand;
  bool shown = render && pVd->isDragging();
  if (IkvnDynamicDrawablesManager* manager = dynamicDrawablesManager()) {
    const OdDbObjectId id = objectId();
    // For a known drawable the manager's answer replaces the render rule. The first draw only
    // registers the id and keeps the render rule for that pass.
    if (manager->isKnown(id))
      shown = manager->isShown(id);
    else
      manager->registerDrawable(id);
    if (!shown && render && manager->view() && manager->view()->showsAllInRender())
      shown = true;
  }
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  const OdCmTransparency before = traits.transparency();
  if (!shown)
    traits.setTransparency(OdCmTransparency(OdUInt8(0)));
  OdGiViewportGeometry& geometry = pVd->geometry();
  // Must be read before the push below, which changes the current transform.
  const OdGeMatrix3d modelToWorld = geometry.getModelToWorldTransform();
  // Cancels the model transform, since draw applies it to the vertices itself; otherwise it would
  // count twice.
  geometry.pushModelTransform(geometry.getWorldToModelTransform());
  draw(pVd, modelToWorld);
  geometry.popModelTransform();
  // Puts the caller's transparency back, so that what is drawn next is not hidden too.
  if (!shown)
    traits.setTransparency(before);
}

OdResult kvnDbStarImagePolygon::subErase(bool erasing)
{
  // Only erasing drops the id. After an unerase, subViewportDraw registers it again once the
  // manager reports it as unknown.
  if (erasing && !objectId().isNull())
    if (IkvnDynamicDrawablesManager* manager = dynamicDrawablesManager())
      manager->forgetDrawable(objectId());
  return eOk;
}

OdResult kvnDbStarImagePolygon::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_position.transformBy(xform);
  const OdGePoint3d origin = xform * OdGePoint3d::kOrigin;
  for (const ElementPtr& element : m_elements) {
    // Subtracting the transformed origin removes the translation from a direction. A move by
    // (5,0,0) turns normal (0,1,0) into (5,1,0) - (5,0,0) = (0,1,0), unchanged.
    OdGeVector3d n = (xform * OdGePoint3d(element->normal.x, element->normal.y, element->normal.z)) - origin;
    n.normalize(OdGeContext::gZeroTol);
    element->normal = n;
  }
  recordGraphicsModified();
  return eOk;
}

OdResult kvnDbStarImagePolygon::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // The stored box is returned, not one computed from the quad, whose shape differs from view to
  // view.
  extents = m_extents;
  return eOk;
}

OdResult kvnDbStarImagePolygon::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  assertReadEnabled();
  IkvnDynamicDrawablesManager* manager = dynamicDrawablesManager();
  OdGsView* view = manager && manager->view() ? manager->view()->graphicsView() : nullptr;
  if (!view)
    return eInvalidInput;
  // The plane faces the current view and passes through the position, so the answer changes with
  // the camera. Without a view there is no plane to give.
  OdGeVector3d normal = view->target() - view->position();
  normal.normalize(OdGeContext::gZeroTol);
  plane.set(m_position, normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

// Reads fields in exactly the order dwgOutFields writes them. Values go to locals first and reach
// the members only after the whole record is read.
OdResult kvnDbStarImagePolygon::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  OdDbEntity::dwgInFields(filer);
  const OdInt32 version = filer->rdInt32();
  const OdGePoint3d position = filer->rdPoint3d();
  // Older records hold one more field here, a string in version 101 and a handle before that. It
  // is read and dropped only to bring the filer to the extents.
  if (version == 101)
    filer->rdString();
  else if (version < 101)
    filer->rdDbHandle();
  const OdGePoint3d minimum = filer->rdPoint3d();
  const OdGePoint3d maximum = filer->rdPoint3d();
  const OdGeVector2d size = filer->rdVector2d();
  const OdInt32 count = filer->rdInt32();
  // A negative count is a broken record: refused before anything changes.
  if (count < 0)
    return eInvalidInput;
  QVector<ElementPtr> elements;
  for (OdInt32 i = 0; i < count; ++i) {
    ElementPtr element(new StarImageElement);
    element->normal = filer->rdVector3d();
    element->textureOrigin[0] = filer->rdDouble();
    element->textureOrigin[1] = filer->rdDouble();
    element->textureSize[0] = filer->rdDouble();
    element->textureSize[1] = filer->rdDouble();
    element->doubleFace = filer->rdBool();
    elements.append(element);
  }
  m_position = position;
  // The own material is not a field of the record. It is taken from the entity's material, which
  // resetMaterial sets to the same id.
  m_ownMaterialId = materialId();
  m_extents.set(minimum, maximum);
  m_viewSize = size;
  m_elements = elements;
  return eOk;
}

void kvnDbStarImagePolygon::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  // A change to the fields below needs a new version number and a matching branch in dwgInFields,
  // or existing records are read out of step.
  filer->wrInt32(classSerializationVersion);
  filer->wrPoint3d(m_position);
  filer->wrPoint3d(m_extents.minPoint());
  filer->wrPoint3d(m_extents.maxPoint());
  filer->wrVector2d(m_viewSize);
  filer->wrInt32(m_elements.size());
  for (const ElementPtr& element : m_elements) {
    filer->wrVector3d(element->normal);
    filer->wrDouble(element->textureOrigin[0]);
    filer->wrDouble(element->textureOrigin[1]);
    filer->wrDouble(element->textureSize[0]);
    filer->wrDouble(element->textureSize[1]);
    filer->wrBool(element->doubleFace);
  }
}

// ---- Atlas and material

void kvnDbStarImagePolygon::subSetDatabaseDefaults(OdDbDatabase* pDb)
{
  OdDbEntity::subSetDatabaseDefaults(pDb);
  m_pDefaultsDb = pDb;
}

// Gives the entity an object id by adding it to its database, or to the one remembered from the
// defaults. With neither it stays without an id.
void kvnDbStarImagePolygon::makeResident()
{
  if (!objectId().isNull())
    return;
  OdDbDatabase* pDb = database() ? database() : m_pDefaultsDb;
  if (pDb)
    pDb->addOdDbObject(this, OdDbObjectId::kNull);
}

QString kvnDbStarImagePolygon::reference() const
{
  IkvnDrawingIdentity* application = kvnFindService<IkvnDrawingIdentity>();
  return application ? application->objectReference(objectId()) : QString();
}

QString kvnDbStarImagePolygon::atlasPath() const
{
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForDrawing(4, database(), true) : QString();
  const QString name = reference();
  // Without a Textures folder or a reference there is no atlas (never one at the file system's root).
  if (folder.isEmpty() || name.isEmpty())
    return QString();
  return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

QString kvnDbStarImagePolygon::alphaPath() const
{
  QString path = atlasPath();
  if (path.isEmpty())
    return path;
  // Drops the four characters of ".png": "A.png" becomes "A_alpha.png".
  path.chop(4);
  return path + QStringLiteral("_alpha.png");
}

void kvnDbStarImagePolygon::saveAtlas(const QImage& atlas) const
{
  if (atlasPath().isEmpty())
    return;
  QDir().mkpath(QFileInfo(atlasPath()).absolutePath());
  atlas.save(atlasPath());
  // The mask has one bit per pixel, with opaque areas black; inverting makes them white. Partly
  // transparent pixels have no grey level in this file, while the atlas itself keeps its full
  // alpha.
  QImage alpha = atlas.createAlphaMask();
  alpha.invertPixels(QImage::InvertRgb);
  alpha.save(alphaPath());
}

void kvnDbStarImagePolygon::setAllImages(const QVector<OdGeVector3d>& normals, const QVector<QImage>& images,
                                         QVector<bool> doubleFaces)
{
  assertWriteEnabled();
  const int n = images.size();
  if (n == 0 || normals.size() != n || doubleFaces.size() != normals.size())
    throw std::runtime_error("setAllImages: Invalid Input. Arrays Length!");
  makeResident();
  // The first picture sets the ratio for all. Pictures of 400x200 and 800x401 differ by about
  // 0.005 and pass; the widest gives W = 800, and H = 800 / 2 = 400 for every cell.
  const double r0 = double(images[0].width()) / double(images[0].height());
  int W = images[0].width();
  for (int i = 1; i < n; ++i) {
    if (std::fabs(r0 - double(images[i].width()) / double(images[i].height())) > 0.01)
      throw std::runtime_error("setAllImages: Invalid Input. Images Ratio Mismatch!");
    W = std::max(W, images[i].width());
  }
  const int H = int(W / r0);
  // Cleared only after all checks, so refused input leaves the old elements in place.
  m_elements.clear();
  QImage atlas(W, H * n, QImage::Format_ARGB32);
  for (int i = 0; i < n; ++i) {
    QImage cell = images[i].width() == W && images[i].height() == H
                    ? images[i]
                    : images[i].scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    cell = argb32(cell);
    ElementPtr element(new StarImageElement);
    element->normal = normals[i];
    // Only the vertical slot is set, as a cell spans the full width. With four pictures, element 2
    // starts at 0.5 and is 0.25 high.
    element->textureOrigin[1] = double(i) / n;
    element->textureSize[1] = 1.0 / n;
    element->doubleFace = doubleFaces[i];
    m_elements.append(element);
    // Cell i begins at row i * H. The cast comes first so that the product is computed in size_t
    // and a tall atlas doesn't overflow int.
    std::memcpy(atlas.bits() + size_t(i) * W * H * 4, cell.constBits(), size_t(W) * H * 4);
  }
  // Saved before the material is set, because the opacity map is attached only if its file is
  // found.
  saveAtlas(atlas);
  resetMaterial();
}

void kvnDbStarImagePolygon::setImageAtNormal(const OdGeVector3d& normal, const QImage& image, bool doubleFace)
{
  assertWriteEnabled();
  makeResident();
  QImage P = argb32(image);
  QImage A;
  // The atlas is a file of the project folder: read within the bound, a
  // refusal said at the console.
  if (!atlasPath().isEmpty() && QFileInfo::exists(atlasPath()))
    A = argb32(readOutsidePicture(atlasPath()));
  // A left-over atlas of an entity without elements is started over.
  if (!A.isNull() && m_elements.isEmpty())
    A = QImage();
  if (!A.isNull()) {
    // The element count is not zero here, as the atlas was dropped above for an empty entity. An
    // atlas 256 wide and 768 high with three elements has cells of 256, so a 512x512 picture is
    // scaled to 256x256.
    const int cellHeight = A.height() / m_elements.size();
    if (A.width() != P.width() || cellHeight != P.height())
      P = P.scaled(A.width(), cellHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // A null image has height 0. With no atlas to copy from, the old elements have no pictures left,
  // and the new one becomes the only element.
  if (A.height() == 0)
    m_elements.clear();
  // Stays at the element count when no normal matches, which means append. The search runs from
  // the end, so the last of several equal normals is the one replaced.
  int k = m_elements.size();
  for (int i = m_elements.size() - 1; i >= 0; --i)
    if (m_elements[i]->normal.isEqualTo(normal, OdGeContext::gTol)) {
      k = i;
      break;
    }
  QImage atlas;
  if (k < m_elements.size())
    atlas = A.copy();
  else {
    // The new picture goes below the old rows, which are copied unchanged, so existing elements
    // keep their cell index.
    atlas = QImage(P.width(), A.height() + P.height(), QImage::Format_ARGB32);
    if (!A.isNull())
      std::memcpy(atlas.bits(), A.constBits(), size_t(A.width()) * A.height() * 4);
    ElementPtr element(new StarImageElement);
    element->normal = normal.normal(OdGeContext::gZeroTol);
    element->doubleFace = doubleFace;
    m_elements.append(element);
  }
  std::memcpy(atlas.bits() + size_t(k) * P.width() * P.height() * 4, P.constBits(),
              size_t(P.width()) * P.height() * 4);
  saveAtlas(atlas);
  const int n = m_elements.size();
  // Every slot is rewritten, not just the new one: going from three to four elements shrinks each
  // from 1/3 to 1/4 of the height.
  for (int i = 0; i < n; ++i) {
    m_elements[i]->textureOrigin[1] = double(i) / n;
    m_elements[i]->textureSize[1] = 1.0 / n;
  }
  resetMaterial();
}

// Creates the material once, named by the entity's reference, and afterwards only points its maps
// at the current files. Without a database it does nothing.
void kvnDbStarImagePolygon::resetMaterial()
{
  assertWriteEnabled();
  makeResident();
  OdDbDatabase* pDb = database();
  if (!pDb)
    return;
  const QString atlas = atlasPath(), alpha = alphaPath();
  const QDir folder = drawingFolder(pDb);
  if (!m_ownMaterialId.isNull()) {
    // safeOpenObject throws if the material can't be opened; an object of another class is refused
    // below.
    OdDbMaterialPtr material = OdDbMaterial::cast(m_ownMaterialId.safeOpenObject(OdDb::kForWrite).get());
    if (material.isNull())
      throw OdError(eNotThatKindOfClass);
    setMaterialMaps(material, folder, atlas, alpha);
  } else {
    const OdString name = OdString::fromQString(reference());
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    setMaterialMaps(material, folder, atlas, alpha);
    m_ownMaterialId = dictionary->setAt(name, material);
  }
  // Makes the entity's material equal to the own one, which draw requires and dwgInFields relies
  // on.
  setMaterial(m_ownMaterialId, true);
  recordGraphicsModified();
}

void kvnDbStarImagePolygon::repairTexturePaths() const
{
  OdDbMaterialPtr material = OdDbMaterial::cast(m_ownMaterialId.openObject().get());
  if (material.isNull())
    return;
  const QDir folder = drawingFolder(database());
  OdDbMaterialColor color;
  OdDbMaterialMap diffuse;
  material->diffuse(color, diffuse);
  const QString D = diffuse.sourceFileName().toQString();
  // The stored path is tried as it stands, then from the drawing's folder. If the diffuse file is
  // found, nothing is searched, which keeps the usual redraw cheap.
  if (!D.isEmpty() && (QFileInfo::exists(D) || QFileInfo::exists(folder.absolutePath() + QLatin1Char('/') + D)))
    return;
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return;
  double percentage = 1.0;
  OdDbMaterialMap opacity;
  material->opacity(percentage, opacity);
  const QString searchFolder = projects->projectPathForKind(0, QString(), true) + QStringLiteral("/Textures");
  // Only the bare file name is searched for, so the picture is found wherever the project has
  // moved; the first hit is used.
  const QString diffuseName = QFileInfo(D).fileName();
  const QString opacityName = QFileInfo(opacity.sourceFileName().toQString()).fileName();
  const QStringList diffuseHits =
    diffuseName.isEmpty() ? QStringList() : projects->findProjectFiles(searchFolder, diffuseName, true);
  const QStringList opacityHits =
    opacityName.isEmpty() ? QStringList() : projects->findProjectFiles(searchFolder, opacityName, true);
  if (diffuseHits.isEmpty() && opacityHits.isEmpty())
    return;
  // Opened for writing only now that there is a new path to store, as this runs from draw. The
  // maps read above are changed and set back, so their other settings survive.
  material->upgradeOpen();
  if (!diffuseHits.isEmpty()) {
    diffuse.setSourceFileName(relativeOdPath(folder, diffuseHits.first()));
    material->setDiffuse(color, diffuse);
  }
  if (!opacityHits.isEmpty()) {
    opacity.setSourceFileName(relativeOdPath(folder, opacityHits.first()));
    material->setOpacity(percentage, opacity);
  }
}
