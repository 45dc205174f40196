/*
 * Turns the entities of a drawing's model space into coloured or textured triangles, writes these
 * as a PRC file and adds one default camera view for a 3D PDF. The export service passes a drawing
 * to its context, whose exportDrawing captures the entities, builds the file, serializes it and
 * then fits the camera to the resulting box. During a capture the view works out the entity's
 * colour while the simplifier collects triangles, and the two are joined once the entity has been
 * drawn. Line styles, texture styles and materials are shared between entities through caches that
 * hold ids and indices into one file structure's tables, so those tables may grow but must not be
 * reordered while a file is built. The modules at the end register the classes and the service
 * that make this reachable.
 */
#include "OdPrcExport.h"

#include "OdUnitsFormatter.h"

#include "OdPdfExport.h"
#include "PdfExportService.h"

#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdDbLayerTable.h"
#include "OdDbMaterial.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdGeMatrix3d.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsLayoutHelper.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"
#include "OdRxObjectImpl.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

ODRX_CONS_DEFINE_MEMBERS(OdPrcExportContext, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcContextForPdfExport, OdPrcExportContext, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdPrcContextForPdfExport_AllInSingleView, OdPrcContextForPdfExport, RXIMPL_CONSTR)

// The export context -----------------------------------------------------------------------

OdPrcObjectId OdPrcExportContext::getLineStyleID(const DrawingColorNode& node, OdPrcFileStructure* pStructure,
                                                 bool addIfMissing)
{
  if (!pStructure)
    return OdPrcObjectId();
  // The map is keyed by a bare address, so an entry counts as a hit only if the pointer it holds
  // is still the structure asked for.
  auto found = m_caches.find(pStructure);
  if (found != m_caches.end() && found->second.pStructure.get() == pStructure)
  {
    const auto cached = found->second.colors.find(node);
    if (cached != found->second.colors.end())
      return cached->second;
  }
  // A pure lookup ends here and leaves both the cache and the structure as they were.
  if (!addIfMissing)
    return OdPrcObjectId();
  StructureCache& cache = m_caches[pStructure];
  cache.pStructure = pStructure;

  // The node holds packed values; the colour's bytes become fractions of one, so 51 is stored as
  // 0.2.
  OdCmEntityColor color;
  color.setColor(node.drawingColor);
  OdPrcRgbColor rgb;
  rgb.r = color.red() / 255.0;
  rgb.g = color.green() / 255.0;
  rgb.b = color.blue() / 255.0;
  OdPrcFileStructureGlobals& globals = pStructure->fileStructureGlobals();
  OdUInt32 colorIndex = 0;
  // Exact comparison of doubles works here for colours added by this method, because equal bytes
  // divided by 255 give equal results. Styles that differ just in transparency thus share one
  // colour entry.
  while (colorIndex < globals.colors().size() && !(globals.colors()[colorIndex] == rgb))
    ++colorIndex;
  // colorIndex equals the old size when nothing matched, which is the index the new colour gets.
  if (colorIndex == globals.colors().size())
    globals.colors().push_back(rgb);
  OdCmTransparency transparency;
  transparency.serializeIn(node.drawingTransparency);
  OdPrcCategory1LineStylePtr pStyle = OdPrcCategory1LineStyle::createObject();
  pStyle->setColor(colorIndex);
  pStyle->setTransparency(transparency.alpha());
  // The style has to be in the structure first: the id that the globals and the cache store comes
  // from adding it.
  const OdPrcObjectId id = pStructure->addObject(pStyle);
  globals.category1LineStyles().push_back(id);
  cache.colors[node] = id;
  return id;
}

const std::map<DrawingColorNode, OdPrcObjectId>& OdPrcExportContext::colorCache(const OdPrcFileStructure* p) const
{
  // The method returns a reference, so an unknown structure needs an empty map that outlives the
  // call.
  static const std::map<DrawingColorNode, OdPrcObjectId> none;
  const auto found = m_caches.find(p);
  return found == m_caches.end() ? none : found->second.colors;
}

bool OdPrcContextForPdfExport::exportDrawing(OdDbDatabase*, const OdDbObjectId&, OdPdf3dContent&)
{
  // This context produces no content and says so with false; the single view context further down
  // does the real export.
  return false;
}

// The capture device ------------------------------------------------------------------------

namespace {

// The colour and opacity an entity is displayed with. The defaults, opaque white, are also what a
// ByBlock entity takes when nothing encloses it.
struct ShownColor
{
  OdUInt8 r = 255, g = 255, b = 255, a = 255;
  // Index 7, the colour of no choice (black on the light page).
  bool unchosen = false;
};

ShownColor plainColor(const OdCmEntityColor& c)
{
  ShownColor s;
  // A colour given by its components is a choice even if it is black or white, so unchosen stays
  // false.
  if (c.isByColor())
  {
    s.r = c.red();
    s.g = c.green();
    s.b = c.blue();
  }
  else
  {
    // Index colours as a light page shows them: 7 is black there.
    const OdInt16 index = c.colorIndex();
    // Index 1 is a choice and reads palette entry 1. Index 256 lies outside 1 to 255, so it reads
    // entry 7 and counts as unchosen, as 7 itself does. The range test also keeps the palette
    // access in bounds.
    s.unchosen = !(index > 0 && index < 256) || index == 7;
    const ODCOLORREF ref = odcmAcadLightPalette()[index > 0 && index < 256 ? index : 7];
    s.r = ODGETRED(ref);
    s.g = ODGETGREEN(ref);
    s.b = ODGETBLUE(ref);
  }
  return s;
}

// The diffuse colour a material gives its faces: own when it overrides the
// object's; else its colour is what the faces show where the object has no
// colour of its own (index 7), as the scene exports show them.
struct MaterialColor
{
  // own is set only together with material, which leaves three cases: no colour, a colour that
  // yields to the entity's, and a colour that overrides it.
  bool own = false, material = false;
  OdUInt8 r = 0, g = 0, b = 0;
  // The diffuse map's picture file and its mapping, if the map is a file.
  OdString texture;
  // Used for a corner only where the drawn geometry brings no mapping coordinates of its own.
  OdGeMatrix3d mapping;
};

MaterialColor materialColorOf(OdDbStub* material, const OdPrcTextureFinder& findTexture,
                              const OdPrcColourFinder& findColour = OdPrcColourFinder())
{
  MaterialColor result;
  OdDbMaterialPtr pMaterial = OdDbMaterial::cast(OdDbObjectId(material).openObject().get());
  // A null id, or one that opens as something other than a material, gives the empty result, and
  // the face then takes the entity's colour.
  if (pMaterial.isNull())
    return result;
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  pMaterial->diffuse(color, map);
  const OdString mapFile = map.source() == OdDbMaterialMap::kFile ? map.sourceFileName() : OdString();
  // The finder is asked even when the map is not a file. It then gets an empty name and may still
  // supply a picture for the material.
  result.texture = findTexture ? findTexture(OdDbObjectId(material), mapFile) : mapFile;
  result.mapping = map.mapper().transform();
  // The colour the program gives the material (its record's), else its own.
  OdCmEntityColor c = color.color();
  if (findColour)
  {
    OdCmEntityColor given;
    // A found colour replaces the material's only if it has components of its own; an index colour
    // is ignored.
    if (findColour(OdDbObjectId(material), given) && given.isByColor())
      c = given;
  }
  result.material = c.isByColor();
  // Whether the colour overrides the entity's is decided by the material's method, also when the
  // colour itself came from the finder.
  result.own = result.material && color.method() == OdDbMaterialColor::kOverride;
  result.r = c.red();
  result.g = c.green();
  result.b = c.blue();
  return result;
}

// Collects the triangles of one entity at a time into pEntity. triangleOut appends to the entity's
// triangles and to m_ownColor in step, so one index means the same triangle in both, until
// colorTheRest settles the open colours and empties the list.
class CaptureSimplifier : public OdGiGeometrySimplifier
{
public:
  CaptureSimplifier() { setShellsFromDraw(true); }

  OdPrcCapturedEntity* pEntity = nullptr;
  OdDbStub* traitsMaterial = nullptr;  // of the traits in force
  // Both finders may be empty, which is tested before each call. They must be set before the first
  // triangle, since their answers are cached per material.
  OdPrcTextureFinder findTexture;
  OdPrcColourFinder findColour;

  // The face's own material, else the traits': its colour where it gives one.
  MaterialColor faceColor()
  {
    // The face's array may be absent or hold a null for this face; in both cases the material of
    // the current traits stands in.
    const OdGiFaceData* pFaceData = faceData();
    OdDbStub* material = pFaceData && pFaceData->materials() ? pFaceData->materials()[currentFaceIndex()] : nullptr;
    if (!material)
      material = traitsMaterial;
    if (!material)
      return MaterialColor();
    // Opening a material and looking for its picture happens once per material, not once per
    // triangle.
    auto found = m_materialColors.find(material);
    if (found == m_materialColors.end())
      found = m_materialColors.emplace(material, materialColorOf(material, findTexture, findColour)).first;
    return found->second;
  }

  // Lines and curves are dropped, so an entity drawn with nothing else ends up without triangles
  // and capture leaves it out.
  void polylineOut(OdInt32, const OdGePoint3d*) override {}
  void polylineOut(OdInt32, const OdInt32*) override {}
  // The three indices address the vertex list, and the same numbers pick the vertex normals and
  // mapping coordinates where the geometry has them.
  void triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* pNormal) override
  {
    const OdGePoint3d* points = vertexDataList();
    // pEntity is null between captures, so geometry that arrives then is ignored.
    if (!pEntity || !points)
      return;
    OdPrcCapturedTriangle t;
    for (int i = 0; i < 3; ++i)
      t.points[i] = points[vertexIndices[i]];
    const OdGiVertexData* pVertexData = vertexData();
    const OdGeVector3d* pNormals = pVertexData ? pVertexData->normals() : nullptr;
    // Without a given normal the corner order decides: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
    OdGeVector3d n = pNormal ? *pNormal : (t.points[1] - t.points[0]).crossProduct(t.points[2] - t.points[0]);
    // Corners on one line give a zero vector, which has no direction to normalize and is kept as
    // it is.
    if (n.length() > 1e-300)
      n.normalize();
    // Vertex normals win, so that curved surfaces shade smoothly. n is still needed below to
    // choose the mapping plane.
    for (int i = 0; i < 3; ++i)
      t.normals[i] = pNormals ? pNormals[vertexIndices[i]] : n;
    const MaterialColor c = faceColor();
    if (!c.texture.isEmpty())
    {
      t.texture = c.texture;
      const OdGePoint3d* pMapping = pVertexData ? pVertexData->mappingCoords() : nullptr;
      for (int i = 0; i < 3; ++i)
      {
        // Box mapping: the plane across the normal's largest axis.
        const OdGePoint3d p = pMapping ? pMapping[vertexIndices[i]] : c.mapping * t.points[i];
        // For the normal (0, -0.9, 0.3) the axis is 1 and the picture lies in x and z. On a tie x
        // goes before y and y before z. Ready mapping coordinates use axis 2, which takes their x
        // and y unchanged.
        const int axis = pMapping ? 2
                         : std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z) ? 0
                         : std::fabs(n.y) >= std::fabs(n.z)                                      ? 1
                                                                                                 : 2;
        t.uv[i][0] = axis == 0 ? p.y : p.x;
        t.uv[i][1] = axis == 2 ? p.y : p.z;
      }
    }
    // The colour is stored even if the material defers to the entity, because the entity's colour
    // is handed over only after the drawing; colorTheRest may replace it.
    if (c.material)
    {
      t.red = c.r;
      t.green = c.g;
      t.blue = c.b;
    }
    pEntity->triangles.push_back(t);
    // This push must stay paired with the one above, or colorTheRest would recolour the wrong
    // triangles.
    m_ownColor.push_back(c.own ? kOwn : c.material ? kMaterials : kEntitys);
  }

  // The triangles of the entity just drawn without a colour of their
  // material's take the entity's; where the entity shows no colour of its
  // own, those of a material deferring to it keep the material's.
  void colorTheRest(const ShownColor& entity)
  {
    if (!pEntity)
      return;
    // Take three triangles marked kOwn, kMaterials and kEntitys. A red entity turns the last two
    // red; an entity of index 7 changes just the last one.
    for (size_t i = 0; i < pEntity->triangles.size() && i < m_ownColor.size(); ++i)
      if (m_ownColor[i] == kEntitys || (m_ownColor[i] == kMaterials && !entity.unchosen))
      {
        pEntity->triangles[i].red = entity.r;
        pEntity->triangles[i].green = entity.g;
        pEntity->triangles[i].blue = entity.b;
      }
    // The next entity counts its triangles from zero again, so marks left here would be applied to
    // it.
    m_ownColor.clear();
  }

private:
  // Whose colour a triangle shows.
  enum Source : OdUInt8
  {
    kOwn,        // its material's, overriding the entity's
    kMaterials,  // its material's where the entity has none of its own
    kEntitys
  };
  // Lives as long as the simplifier, so a material changed between two captures keeps the colour
  // and picture first found.
  std::map<OdDbStub*, MaterialColor> m_materialColors;
  std::vector<Source> m_ownColor;
};

// Draws one top-level entity at a time and works out the colour it shows. Entities nested in it
// come through draw again, so m_colors is a stack with the enclosing entity's colour on top, while
// m_first keeps the outermost one's for the record.
class CaptureView : public OdGsBaseVectorizeViewDef
{
public:
  CaptureSimplifier* pSimplifier = nullptr;
  OdDbDatabase* pDb = nullptr;
  // Belongs to the caller and is set just for the length of one capture; finished records are
  // appended to it.
  std::vector<OdPrcCapturedEntity>* pEntities = nullptr;

  OdGiViewKind viewKind() const override { return OdGiViewKind::kMainDocumentView; }

  void beginViewVectorization() override
  {
    OdGsBaseVectorizeViewDef::beginViewVectorization();
    // Geometry reaches the simplifier in model coordinates.
    setEyeToOutputTransform(viewingMatrix().inverse());
  }

  // One top-level entity: its triangles, coloured as it shows.
  void capture(const OdDbEntity* pEntity)
  {
    OdPrcCapturedEntity record;
    record.id = pEntity->objectId();
    record.className = pEntity->isA()->name();
    record.handle = pEntity->handle().ascii();
    // The simplifier writes into a local record, so the pointer has to be cleared before the
    // record is moved away.
    pSimplifier->pEntity = &record;
    // draw recognises the outermost entity by an empty stack and sets m_first for it.
    m_colors.clear();
    draw(pEntity);
    const ShownColor c = m_first;
    // Must run before pEntity is cleared, because colorTheRest does nothing without an entity.
    pSimplifier->colorTheRest(c);
    pSimplifier->pEntity = nullptr;
    // No faces, no record: the caller sees an unchanged list and reports that nothing was
    // captured.
    if (record.triangles.empty())
      return;
    record.red = c.r;
    record.green = c.g;
    record.blue = c.b;
    record.alpha = c.a;
    pEntities->push_back(std::move(record));
  }

  void onTraitsModified() override
  {
    // The base goes first, so that the effective traits read below are the new ones.
    OdGsBaseVectorizeViewDef::onTraitsModified();
    // createView initialises the view before it assigns the simplifier, hence the test.
    if (pSimplifier)
      pSimplifier->traitsMaterial = effectiveTraits().material();
  }

  void draw(const OdGiDrawable* pDrawable) override
  {
    OdDbEntityPtr pEntity = OdDbEntity::cast(pDrawable);
    // Drawables that are not database entities have no colour to resolve here and leave the stack
    // alone.
    if (pEntity.isNull())
    {
      OdGsBaseVectorizeViewDef::draw(pDrawable);
      return;
    }
    // The outermost entity has no encloser, so ByBlock resolves to the default opaque white.
    const ShownColor enclosing = m_colors.empty() ? ShownColor() : m_colors.back();
    ShownColor shown;
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(pEntity->layerId().openObject());
    const OdCmEntityColor c = pEntity->entityColor();
    if (c.isByLayer())
      shown = pLayer.isNull() ? ShownColor() : plainColor(pLayer->color().entityColor());
    else if (c.isByBlock())
      shown = enclosing;
    else
      shown = plainColor(c);
    // Opacity is resolved apart from colour, so an entity can take its colour from the layer and
    // its opacity from the enclosing block. Without a usable value anywhere it is opaque.
    const OdCmTransparency t = pEntity->transparency();
    if (t.isByAlpha())
      shown.a = t.alpha();
    else if (t.isByBlock())
      shown.a = enclosing.a;
    else if (!pLayer.isNull() && pLayer->transparency().isByAlpha())
      shown.a = pLayer->transparency().alpha();
    else
      shown.a = 255;
    if (m_colors.empty())
      m_first = shown;
    // Pushed for the time of the base call, so that nested ByBlock entities find this colour on
    // top, and popped afterwards to give siblings the same encloser.
    m_colors.push_back(shown);
    OdGsBaseVectorizeViewDef::draw(pDrawable);
    m_colors.pop_back();
  }

private:
  std::vector<ShownColor> m_colors;
  ShownColor m_first;
};

// Owns the simplifier that the views it creates write into, so it must live at least as long as
// they draw.
class CaptureDevice : public OdGsBaseVectorizeDevice
{
public:
  CaptureSimplifier simplifier;

  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override
  {
    OdGsViewPtr pView = OdRxObjectImpl<CaptureView, OdGsView>::createObject();
    // The cast holds because the object was made as a CaptureView on the line before.
    CaptureView* pCapture = static_cast<CaptureView*>(pView.get());
    pCapture->init(this, pViewInfo, enableLayerVisibilityPerView);
    // A shaded mode is needed to receive surfaces as faces; the simplifier throws wires away.
    pCapture->setMode(OdGsView::kGouraudShaded);
    pCapture->output().setDestGeometry(&simplifier);
    pCapture->pSimplifier = &simplifier;
    simplifier.setShellOutput(true, false);
    return pView;
  }
};

} // namespace

bool odPrcHasTexturedMaterial(OdDbDatabase* pDb, const OdPrcTextureFinder& findTexture)
{
  // The dictionary is looked up without being created, so the question does not change the
  // drawing.
  OdDbDictionaryPtr pMaterials =
    OdDbDictionary::cast(pDb ? pDb->getMaterialDictionaryId(false).openObject() : OdDbObjectPtr());
  if (pMaterials.isNull())
    return false;
  // Stops at the first material with a picture. Materials count whether or not an entity uses
  // them.
  for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next())
    if (!materialColorOf(it->objectId().stub(), findTexture).texture.isEmpty())
      return true;
  return false;
}

struct OdPrcEntityCapture::Impl
{
  // Declared before the view and therefore released after it, since the view refers to the
  // device's simplifier.
  OdSmartPtr<CaptureDevice> pDevice;
  OdGsViewPtr pView;
  // The same object as pView under its real type; it owns nothing.
  CaptureView* capture = nullptr;
};

OdPrcEntityCapture::OdPrcEntityCapture(OdDbDatabase* pDb, const OdPrcTextureFinder& findTexture,
                                       const OdPrcColourFinder& findColour)
  : m(new Impl)
{
  // The order matters: the finders and the database context are in place before the view exists,
  // and the simplifier gets its draw context from the finished view.
  m->pDevice = OdRxObjectImpl<CaptureDevice>::createObject();
  m->pDevice->simplifier.findTexture = findTexture;
  m->pDevice->simplifier.findColour = findColour;
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(pDb, true);
  m->pDevice->setUserGiContext(pContext);
  m->pView = m->pDevice->createView();
  m->pDevice->addView(m->pView);
  m->capture = static_cast<CaptureView*>(m->pView.get());
  m->capture->pDb = pDb;
  m->pDevice->simplifier.setDrawContext(m->capture->drawContext());
  // Opened once and left open, so that any number of entities can be captured with one setup; the
  // destructor ends it.
  m->capture->beginViewVectorization();
}

OdPrcEntityCapture::~OdPrcEntityCapture()
{
  m->capture->endViewVectorization();
}

bool OdPrcEntityCapture::capture(const OdDbEntity* pEntity, OdPrcCapturedEntity& record)
{
  // On every false return record is left untouched.
  if (!pEntity)
    return false;
  std::vector<OdPrcCapturedEntity> captured;
  // Points to a local list and is therefore reset right after the call, which adds one record at
  // most.
  m->capture->pEntities = &captured;
  m->capture->capture(pEntity);
  m->capture->pEntities = nullptr;
  if (captured.empty())
    return false;
  record = std::move(captured.front());
  return true;
}

std::vector<OdPrcCapturedEntity> odPrcCaptureModelSpace(OdDbDatabase* pDb, const OdPrcTextureFinder& findTexture,
                                                        const OdPrcColourFinder& findColour)
{
  std::vector<OdPrcCapturedEntity> entities;
  if (!pDb)
    return entities;
  // One capture object serves the whole walk, so the entities share its setup and its material
  // cache.
  OdPrcEntityCapture capture(pDb, findTexture, findColour);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEntity = it->entity();
    OdPrcCapturedEntity record;
    // Entities that cannot be opened or have no faces are skipped, so the result can be shorter
    // than the model space, in the same order.
    if (!pEntity.isNull() && capture.capture(pEntity, record))
      entities.push_back(std::move(record));
  }
  return entities;
}

// The single view --------------------------------------------------------------------------

namespace {

// The publication's default view: elevation 11.25 degrees, azimuth 202.5.
const OdGeVector3d kDefaultDirection(-0.9061268174850141, -0.3753290882162658, 0.1950955308899371);
// Of unit length and perpendicular to the direction; its z is the cosine of 11.25 degrees, about
// 0.9808. The export relies on both properties when it crosses the two vectors without normalizing
// the result.
const OdGeVector3d kDefaultUp(0.1802448331954261, 0.07465966969910483, 0.9807842442794306);

// The file's and its structure's ids follow from the drawing's name: the
// same drawing writes the same file.
OdPrcUniqueId idFor(const OdString& drawingName, const char* role)
{
  // The role keeps the two ids apart: a drawing named Plan hashes or maps from "Plan|file" and
  // "Plan|structure".
  return OdPrcUniqueId::fromName(drawingName + OD_T("|") + OdString(role));
}

} // namespace

OdPrcObjectId OdPrcTextureStyles::styleOf(const OdString& path, OdUInt8 alpha)
{
  // One picture at two opacities gives two styles, which share the material that materialOf keeps
  // per path.
  const auto key = std::make_pair(path, alpha);
  const auto found = m_styles.find(key);
  if (found != m_styles.end())
    return found->second;
  OdPrcObjectId id;
  const OdUInt32 material = materialOf(path);
  if (material != kOdPrcNoIndex)
  {
    OdPrcCategory1LineStylePtr pStyle = OdPrcCategory1LineStyle::createObject();
    pStyle->setMaterial(material);
    pStyle->setTransparency(alpha);
    id = m_fs.addObject(pStyle);
    m_fs.fileStructureGlobals().category1LineStyles().push_back(id);
  }
  // A null id is remembered too, so a picture that failed is not tried again for each triangle.
  m_styles.emplace(key, id);
  return id;
}

OdUInt32 OdPrcTextureStyles::materialOf(const OdString& path)
{
  const auto found = m_materials.find(path);
  if (found != m_materials.end())
    return found->second;
  OdUInt32& material = m_materials[path];
  // Set before the first return, so that every failure below is remembered as no material.
  material = kOdPrcNoIndex;
  QFile in(path.toQString());
  // Files above 64 << 20, that is 67108864 bytes, are not read.
  if (!in.open(QIODevice::ReadOnly) || in.size() > (OdInt64(64) << 20))
    return material;
  const QByteArray bytes = in.readAll();
  std::vector<OdUInt8> data(bytes.begin(), bytes.end());
  OdPrcPicture picture;
  // Bytes that are not recognised as a picture go to the converter, if there is one, and its
  // result is accepted only as a PNG.
  if (!odPrcPictureOfFile(data.data(), data.size(), picture))
  {
    std::vector<OdUInt8> png;
    if (!m_convert || !m_convert(path, png) || !odPrcPictureOfFile(png.data(), png.size(), picture) ||
        picture.format != OdPrcPicture::kPng)
      return material;
    data.swap(png);
  }
  OdPrcFileStructureGlobals& g = m_fs.fileStructureGlobals();
  // Tables refer to each other by position, so each index is the size before the push: with two
  // files stored, this one becomes number 2.
  picture.uncompressedFile = OdUInt32(m_fs.uncompressedFiles().size());
  m_fs.uncompressedFiles().push_back(std::move(data));
  OdPrcTextureDefinition texture;
  texture.picture = g.pictures().size();
  g.pictures().push_back(picture);
  // The plain white base is made with the first picture and shared by the later ones; a file
  // without textures has none.
  if (m_white == kOdPrcNoIndex)
  {
    OdPrcMaterial white;
    white.ambient = white.diffuse = white.emissive = white.specular = g.colors().size();
    g.colors().push_back(OdPrcRgbColor{1.0, 1.0, 1.0});
    m_white = g.materials().size();
    g.materials().push_back(white);
  }
  // The entry the style refers to joins the texture definition to the white base; both live in the
  // same tables, so the definition's index is taken before it is appended.
  OdPrcMaterial application;
  application.textureDefinition = g.textureDefinitions().size();
  application.textureMaterial = m_white;
  g.textureDefinitions().push_back(texture);
  material = g.materials().size();
  g.materials().push_back(application);
  return material;
}

OdPrc3dTessPtr odPrcCapturedTessellation(OdPrcFileStructure& structure, const OdPrcCapturedEntity& e,
                                         OdPrcExportContext& context, OdPrcTextureStyles& textures,
                                         OdGeExtents3d& box, const OdGePoint3d& origin)
{
  OdPrc3dTessPtr pTess = OdPrc3dTess::createObject();
  pTess->setIsCalculated(true);
  pTess->setHasFaces(true);
  const OdUInt32 n = OdUInt32(e.triangles.size());
  // Each triangle has three corners of three numbers, hence 9. The index array needs 6 entries for
  // a plain triangle and 9 for a textured one, so it can grow past this reserve.
  pTess->coordinates().reserve(9 * n);
  pTess->normalCoordinate().reserve(9 * n);
  pTess->triangulatedIndex().reserve(6 * n);
  // Each triangle's texture style (none: drawn in its colour) and the
  // start of its corners in the index array.
  std::vector<OdPrcObjectId> textureStyle(n);
  // Kept because the start cannot be computed from the triangle's number: plain, textured, plain
  // start at 0, 6 and 15.
  std::vector<OdUInt32> starts(n);
  for (OdUInt32 k = 0; k < n; ++k)
  {
    const OdPrcCapturedTriangle& t = e.triangles[k];
    // If the picture could not be used the style stays null, and the triangle is written as a
    // plain one in its colour.
    if (!t.texture.isEmpty())
      textureStyle[k] = textures.styleOf(t.texture, e.alpha);
    starts[k] = pTess->triangulatedIndex().size();
    for (int i = 0; i < 3; ++i)
    {
      // An index is a position in the array of numbers, not a point number, so the corners of the
      // first triangle get 0, 3 and 6. Each corner writes normal, texture if any, then point, and
      // takes each size before appending.
      pTess->triangulatedIndex().push_back(pTess->normalCoordinate().size());
      if (!textureStyle[k].isNull())
      {
        pTess->triangulatedIndex().push_back(pTess->textureCoordinate().size());
        pTess->textureCoordinate().push_back(t.uv[i][0]);
        pTess->textureCoordinate().push_back(t.uv[i][1]);
      }
      pTess->triangulatedIndex().push_back(pTess->coordinates().size());
      // The origin is subtracted in double precision, before the narrowing to float below, or the
      // digits it is meant to save would already be lost.
      const OdGePoint3d local = OdGePoint3d::kOrigin + (t.points[i] - origin);
      for (int k = 0; k < 3; ++k)
      {
        pTess->coordinates().push_back(float(local[k]));
        pTess->normalCoordinate().push_back(float(t.normals[i][k]));
      }
      // The box is in the shifted coordinates too; the caller moves it back.
      box.addPoint(local);
    }
  }
  // A face for each run of triangles of one colour, or of one texture.
  for (OdUInt32 first = 0; first < n;)
  {
    const OdPrcCapturedTriangle& a = e.triangles[first];
    OdUInt32 end = first + 1;
    // Only neighbours are joined: red, red, blue, red gives three faces of 2, 1 and 1 triangles.
    // Under one texture the colours are not compared, as the texture hides them.
    while (end < n && textureStyle[end] == textureStyle[first] &&
           (!textureStyle[first].isNull() || (e.triangles[end].red == a.red && e.triangles[end].green == a.green &&
                                              e.triangles[end].blue == a.blue)))
      ++end;
    OdPrcTessFace face;
    face.setStartTriangulated(starts[first]);
    face.setBehaviour(1);
    face.sizesTriangulated().push_back(end - first);
    // Moved on before the branch, so that continue cannot repeat the run. From here first - 1 is
    // the run's last triangle, which has the same style as its first.
    first = end;
    if (!textureStyle[first - 1].isNull())
    {
      // This flag goes with triangles that wrote nine indices, the other one below with those that
      // wrote six.
      face.setUsedEntitiesFlag(0x0200);
      face.setTextureCoordinateIndexes(1);
      face.lineAttributes().push_back(textureStyle[first - 1]);
      pTess->faceTessellation().push_back(face);
      continue;
    }
    face.setUsedEntitiesFlag(2);
    DrawingColorNode node;
    OdCmEntityColor color;
    // Packs colour and opacity into the form that getLineStyleID unpacks again; the opacity is the
    // entity's, the same for all its faces.
    color.setRGB(a.red, a.green, a.blue);
    node.drawingColor = color.color();
    node.drawingTransparency = OdCmTransparency(e.alpha).serializeOut();
    const OdPrcObjectId style = context.getLineStyleID(node, &structure, true);
    if (!style.isNull())
      face.lineAttributes().push_back(style);
    pTess->faceTessellation().push_back(face);
  }
  pTess->optimize(0.0);
  // The structure's list and the returned pointer share one tessellation, which the caller
  // attaches to the body.
  structure.fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(pTess.get()));
  return pTess;
}

OdPrcFilePtr odPrcSingleViewFile(const OdString& drawingName, const std::vector<OdPrcCapturedEntity>& entities,
                                 OdPrcExportContext& context, OdGeExtents3d& extents, double millimetresPerUnit,
                                 const OdPrcPictureConverter& convert)
{
  // Discards whatever box the caller passed in; without entities it stays empty and the result is
  // null.
  extents = OdGeExtents3d();
  if (entities.empty())
    return OdPrcFilePtr();
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFile->fileStructureId() = idFor(drawingName, "file");
  pFile->modelFileData().setUnitFromCADFile(true);
  pFile->modelFileData().setUnit(millimetresPerUnit > 0.0 ? millimetresPerUnit : 1.0);
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  pFs->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFs->fileStructureId() = idFor(drawingName, "structure");
  pFs->fileStructureGlobals().setTessellationChordHeightRatio(2000.0);
  pFs->fileStructureGlobals().setTessellationAngleDegree(40.0);
  pFile->addFileStructure(pFs);

  // Far from the drawing's origin (past a kilometre) single precision
  // snaps: the triangles are kept from the middle of the model, in whole
  // metres, where the root occurrence is placed.
  OdGeExtents3d all;
  for (const OdPrcCapturedEntity& e : entities)
    for (const OdPrcCapturedTriangle& t : e.triangles)
      for (const OdGePoint3d& p : t.points)
        all.addPoint(p);
  // A metre in drawing units: 1000 for a drawing in millimetres, 1 for one in metres. A unit that
  // is not positive counts as a millimetre.
  const double metre = 1000.0 / (millimetresPerUnit > 0.0 ? millimetresPerUnit : 1.0);
  OdGePoint3d origin;
  if (all.isValidExtents())
  {
    const OdGePoint3d middle = all.minPoint() + (all.maxPoint() - all.minPoint()) / 2.0;
    // In a drawing in metres, a middle of (500123.4, 4000.2, 0) gives the origin (500123, 4000,
    // 0), and a corner at x 500124.5 is stored as 1.5. Nearer models keep the zero origin.
    if (middle.asVector().length() > 1000.0 * metre)
      origin.set(std::round(middle.x / metre) * metre, std::round(middle.y / metre) * metre,
                 std::round(middle.z / metre) * metre);
  }
  OdPrcProductOccurrencePtr pRoot = OdPrcProductOccurrence::createObject();
  pRoot->name().setName(drawingName);
  // The shift is stored once, on the root, and so applies to all the occurrences hung below it.
  if (origin != OdGePoint3d::kOrigin)
    pRoot->setLocation(OdGeMatrix3d::translation(origin.asVector()));
  const OdPrcObjectId rootId = pFs->addObject(pRoot);
  pFs->fileStructureTree().productOccurrence().push_back(rootId);
  pFs->fileStructureTree().internalData().setRootProductOccurrence(rootId);
  pFile->modelFileData().addStartRootOccurrence(rootId);

  OdPrcTextureStyles textures(*pFs, convert);
  // Each entity becomes a chain: tessellation, body, part, occurrence, and last a son of the root.
  // It is built from the inside out, because each link names the one before by the id it got when
  // added.
  for (const OdPrcCapturedEntity& e : entities)
  {
    OdGeExtents3d box;
    OdPrc3dTessPtr pTess = odPrcCapturedTessellation(*pFs, e, context, textures, box, origin);
    OdPrcPolyBrepModelPtr pBody = OdPrcPolyBrepModel::createObject();
    pBody->representationItemContent().name().setName(e.className);
    pBody->representationItemContent().tessellation() = OdPrcBaseTessDataPtr(pTess.get());
    const OdPrcObjectId bodyId = pFs->addObject(pBody);
    OdPrcPartDefinitionPtr pPart = OdPrcPartDefinition::createObject();
    // In the same shifted coordinates as the triangles, since the root's placement applies to
    // both.
    pPart->boundingBox().box() = box;
    pPart->representationItem().push_back(bodyId);
    const OdPrcObjectId partId = pFs->addObject(pPart);
    pFs->fileStructureTree().partDefinition().push_back(partId);

    OdPrcProductOccurrencePtr pOcc = OdPrcProductOccurrence::createObject();
    // Class AcDb3dSolid with handle 2F is shown as "AcDb3dSolid 2F"; the handle tells objects of
    // one class apart.
    pOcc->name().setName(e.className + OD_T(" ") + e.handle);
    OdPrcAttribute attribute;
    attribute.SetTitle(OD_T("Drawing object"));
    attribute.AddDataPair(OD_T("Class"), e.className);
    attribute.AddDataPair(OD_T("Handle"), e.handle);
    pOcc->attributeData().attributes().push_back(attribute);
    pOcc->referencesOfProductOccurrence().setCorrespondingPartDefinition(partId);
    const OdPrcObjectId occId = pFs->addObject(pOcc);
    pFs->fileStructureTree().productOccurrence().push_back(occId);
    pRoot->referencesOfProductOccurrence().getSonProductOccurrences().push_back(occId);
    // Shifted back, so the caller gets the extents in drawing coordinates and can aim the camera
    // with them.
    extents.addExt(OdGeExtents3d(box.minPoint() + origin.asVector(), box.maxPoint() + origin.asVector()));
  }
  return pFile;
}

bool OdPrcContextForPdfExport_AllInSingleView::exportDrawing(OdDbDatabase* pDb, const OdDbObjectId&,
                                                            OdPdf3dContent& content)
{
  // The capture accepts a null database but the lines after it do not; exportPrc turns that case
  // away beforehand.
  const std::vector<OdPrcCapturedEntity> entities = odPrcCaptureModelSpace(pDb, m_findTexture, m_findColour);
  // Path and last suffix are removed, so house.v2.dwg gives house.v2. The name also determines the
  // file's ids, so it should not vary between exports of one drawing.
  OdString name = OdString::fromQString(QFileInfo(pDb->getFilename().toQString()).completeBaseName());
  if (name.isEmpty())
    name = OD_T("Drawing");
  OdGeExtents3d extents;
  // The factor is millimetres per unit: for inches 1000 * 0.0254 = 25.4.
  OdPrcFilePtr pFile =
    odPrcSingleViewFile(name, entities, *this, extents, 1000.0 * OdUnitsFormatter::metersPerUnit(pDb->getINSUNITS()),
                        m_convert);
  // Nothing with faces was found; content has not been touched yet.
  if (pFile.isNull())
    return false;
  OdMemoryStreamPtr pStream = OdMemoryStream::createNew();
  pFile->writeFile(pStream);
  content.prc.assign(reinterpret_cast<const char*>(pStream->data()), size_t(pStream->length()));

  // The box seen from the default direction: its extent across and up the
  // view, a camera before it at a distance that holds it all.
  const OdGePoint3d centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
  // side has unit length because up and d are perpendicular unit vectors, so the dot products
  // below are true distances.
  const OdGeVector3d d = kDefaultDirection, up = kDefaultUp, side = up.crossProduct(d);
  double w = 0.0, h = 0.0;
  for (int corner = 0; corner < 8; ++corner)
  {
    // The three bits of corner choose between the box's sides: 5 is binary 101, which takes the
    // largest x, the smallest y and the largest z.
    const OdGePoint3d p((corner & 1) ? extents.maxPoint().x : extents.minPoint().x,
                        (corner & 2) ? extents.maxPoint().y : extents.minPoint().y,
                        (corner & 4) ? extents.maxPoint().z : extents.minPoint().z);
    // The field is centred on the box, so it is twice the farthest corner's distance: corners up
    // to 3 to either side need a width of 6.
    w = std::max(w, 2.0 * std::fabs((p - centre).dotProduct(side)));
    h = std::max(h, 2.0 * std::fabs((p - centre).dotProduct(up)));
  }
  // A box seen edge-on has no width or no height. The missing one copies the other, and a single
  // point gets 1 by 1, so the field is never empty.
  if (w < 1e-9 && h < 1e-9)
    w = h = 1.0;
  else if (w < 1e-9)
    w = h;
  else if (h < 1e-9)
    h = w;
  const double radius = (extents.maxPoint() - extents.minPoint()).length() / 2.0;
  OdPdfPublish::OdCameraPtr pCamera = OdPdfPublish::OdCamera::createObject();
  // Half the diagonal reaches the corners, so twice that keeps the camera outside the box; the
  // minimum of 1.0 keeps it apart from the target for a tiny model. With an orthographic
  // projection the distance does not change the size shown.
  pCamera->setPosition(centre + d * std::max(radius * 2.0, 1.0));
  pCamera->setTarget(centre);
  pCamera->setUpVector(up);
  pCamera->setField(w, h);
  pCamera->setProjection(OdPdfPublish::OdCamera::kOrthographic, 0.0, 0.0);
  pCamera->zoom(0.8);
  OdPdfPublish::OdViewPtr pView = OdPdfPublish::OdView::createObject();
  pView->setCamera(pCamera);
  pView->setExternalName(OD_T("Default"));
  pView->setInternalName(OD_T("Default"));
  pView->setDefault(true);
  pView->setBackgroundColor(0xFFFFFF);
  content.views.push_back(pView);
  return true;
}

// The modules --------------------------------------------------------------------------------

namespace {

class PdfExportService : public PdfExportServiceInterface
{
public:
  bool exportPrc(OdRxObject* pPrcContext, OdDbDatabase* pDb, const OdDbObjectId& layoutId,
                 OdPdf3dContent& content) override
  {
    // A context of another class casts to null and is refused, as is a null database, before any
    // work is done.
    OdPrcContextForPdfExportPtr pContext = OdPrcContextForPdfExport::cast(pPrcContext);
    if (pContext.isNull() || !pDb)
      return false;
    return pContext->exportDrawing(pDb, layoutId, content);
  }
  OdRxObjectPtr createPrcExportContext(OdDbDatabase*) override
  {
    return OdRxObjectPtr(OdPrcContextForPdfExport::createObject().get());
  }
};

class PrcModule : public OdRxModule
{
public:
  void initApp() override { odPrcInitialize(); }
  void uninitApp() override { odPrcUninitialize(); }
};

// The base module's export context, and the PDF export's contexts built on it.
const OdRxClassEntry kExportContextClasses[] = {ODRX_CLASS_ENTRY(OdPrcExportContext)};
// Derived from the class in the table above, so that table has to be initialised first.
const OdRxClassEntry kPdfContextClasses[] = {ODRX_CLASS_ENTRY(OdPrcContextForPdfExport),
                                             ODRX_CLASS_ENTRY(OdPrcContextForPdfExport_AllInSingleView)};

class PrcBaseExportModule : public OdRxModule
{
public:
  void initApp() override { odrxInitClasses(kExportContextClasses); }
  void uninitApp() override { odrxUninitClasses(kExportContextClasses); }
};

// Brings up everything the PDF export needs from PRC and publishes the service. The order is base
// before derived, classes before the service, and shutdown takes the service away before its
// classes.
class Dwg2PrcExportModule : public OdRxModule
{
public:
  void initApp() override
  {
    m_pPrc = odrxDynamicLinker()->loadModule(OD_T("OdPrcModule"), false);
    m_pBase = odrxDynamicLinker()->loadModule(OD_T("OdPrcBaseExport"), false);
    // Also when an empty module of those names stayed loaded.
    odPrcInitialize();
    odrxInitClasses(kExportContextClasses);
    odrxInitClasses(kPdfContextClasses);
    // Comes before the service is made, because the service is attached to the interface's class
    // descriptor.
    odPdfInitExportService();
    m_pService = OdRxObjectImpl<PdfExportService, PdfExportServiceInterface>::createObject();
    // The service hangs on the interface's own class, where it can be looked up without knowing
    // this module.
    PdfExportServiceInterface::desc()->addX(PdfExportServiceInterface::desc(), m_pService);
  }
  void uninitApp() override
  {
    // Removed only if the registered service is still this module's; one that has since taken its
    // place stays. The descriptor may already be gone at shutdown.
    if (PdfExportServiceInterface::desc() && PdfExportServiceInterface::service().get() == m_pService.get())
      PdfExportServiceInterface::desc()->delX(PdfExportServiceInterface::desc());
    m_pService = nullptr;
    // Done while the two modules are still held, since these classes build on theirs.
    odrxUninitClasses(kPdfContextClasses);
    m_pBase = nullptr;
    m_pPrc = nullptr;
  }

private:
  OdRxModulePtr m_pPrc, m_pBase;
  PdfExportServiceInterfacePtr m_pService;
};

OdRxModule* createPrcModule(const OdString& name)
{
  return OdRxStaticModule<PrcModule>::createModule(name);
}
OdRxModule* createPrcBaseExportModule(const OdString& name)
{
  return OdRxStaticModule<PrcBaseExportModule>::createModule(name);
}
OdRxModule* createDwg2PrcExportModule(const OdString& name)
{
  return OdRxStaticModule<Dwg2PrcExportModule>::createModule(name);
}

} // namespace

void odPrcRegisterModules()
{
  const struct
  {
    const OdChar* name;
    OdRxModule* (*create)(const OdString&);
  } modules[] = {{OD_T("OdPrcModule"), &createPrcModule},
                 {OD_T("OdPrcBaseExport"), &createPrcBaseExportModule},
                 {OD_T("OdDwg2PrcExport"), &createDwg2PrcExportModule}};
  for (const auto& m : modules)
  {
    // Registering makes the module available by name; nothing is created until it is loaded.
    odrxRegisterBuiltInModule(m.name, m.create);
    // An empty module loaded before gives way, so that the next load makes this one.
    if (OdRxDynamicLinker* pLinker = odrxDynamicLinker())
    {
      OdRxModulePtr pLoaded = pLinker->getModule(m.name);
      // A module made by one of the three creators above is kept, so calling this function again
      // does not unload working modules.
      if (!pLoaded.isNull() && !dynamic_cast<OdRxStaticModule<PrcModule>*>(pLoaded.get()) &&
          !dynamic_cast<OdRxStaticModule<PrcBaseExportModule>*>(pLoaded.get()) &&
          !dynamic_cast<OdRxStaticModule<Dwg2PrcExportModule>*>(pLoaded.get()))
      {
        // Drops this function's own reference first, so that it does not keep the module alive
        // through the unloading.
        pLoaded = nullptr;
        pLinker->unloadApp(m.name);
      }
    }
  }
}
