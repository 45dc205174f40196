/*
 * Turns an IFC product into a drawing entity made of one triangle mesh. Unit helpers give metres
 * per model unit and drawing units per metre; the placement chain is multiplied onto the caller's
 * scale into one matrix; the product's shape is drawn into a simplifier that collects triangles,
 * and the mesh built from them goes into the entity with the matrix. A RepresentationCapture has
 * to be alive around makeRepresentationInstance, since it holds the view being drawn into. Many
 * placement defects are replaced by defaults and counted in a report, not thrown.
 */
#include "kvnIfcRepresentationMesh.h"

#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcUnits.h"

#include "OdCmColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdIfcGsManager.h"
#include "OdUnitsFormatter.h"
#include "IkvnDrawingUnits.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace project
{
namespace
{
const double kMeshTolerance = 1e-10;
const double kCreaseAngle = 40.0;

OdDAI::ApplicationInstancePtr openRef(const OdDAI::ApplicationInstance* instance, const char* name)
{
  // An unset, invalid or erased reference gives null, and reals accepts null, so calls can be
  // nested without a test between them: a missing location simply gives no coordinates.
  if (!instance || !instance->testAttr(name))
    return OdDAI::ApplicationInstancePtr();
  const OdDAIObjectId id = referencedId(instance->getAttr(name));
  if (id.isNull() || !id.isValid() || id.isErased())
    return OdDAI::ApplicationInstancePtr();
  return id.openObject();
}

const char* enumText(const OdDAI::ApplicationInstance* instance, const char* name)
{
  if (!instance->testAttr(name))
    return nullptr;
  const OdRxValue value = instance->getAttr(name);
  const OdDAI::Enum* item = value.get<OdDAI::Enum>();
  return item && item->exists() ? item->getTextValue() : nullptr;
}

// The reals of a point's "coordinates" or a direction's "directionratios".
OdDoubleArray reals(const OdDAI::ApplicationInstance* instance, const char* name)
{
  OdDoubleArray out;
  if (!instance || !instance->testAttr(name))
    return out;
  try
  {
    instance->getAttr(name) >> out;
  }
  catch (const OdError&)
  {
    out.clear();
  }
  return out;
}

// A direction of two or three ratios; false for none or a single one.
bool directionOf(const OdDAI::ApplicationInstance* instance, OdGeVector3d& out)
{
  const OdDoubleArray r = reals(instance, "directionratios");
  if (r.size() < 2)
    return false;
  out.set(r[0], r[1], r.size() == 3 ? r[2] : 0.0);
  return !out.isZeroLength();
}

// The IFC axis rule: Z the axis or +Z; X the reference direction (else +X,
// else +Y when +X runs along the axis) minus its part along Z.
bool buildAxes(const OdGeVector3d* axis, const OdGeVector3d* refDirection, OdGeVector3d& x, OdGeVector3d& y,
               OdGeVector3d& z, bool& repaired)
{
  z = axis ? axis->normal() : OdGeVector3d::kZAxis;
  const OdGeVector3d candidates[] = {refDirection ? *refDirection : OdGeVector3d::kXAxis, OdGeVector3d::kXAxis,
                                     OdGeVector3d::kYAxis};
  // Without a reference direction the loop starts at +X, so taking a default is not counted as a
  // repair; only a flaw in a given direction, index 0, is.
  for (int i = refDirection ? 0 : 1; i < 3; ++i)
  {
    const OdGeVector3d d = candidates[i].normal();
    // With z (0,0,1) and reference (1,0,1), d is about (0.707,0,0.707); taking away its part along
    // z leaves (0.707,0,0), so x is (1,0,0), y is (0,1,0), and repaired is set because d was not
    // square to z.
    const OdGeVector3d projected = d - z * d.dotProduct(z);
    // Too short means the candidate runs along z and cannot give x. For an axis of (1,0,0) without
    // a reference, +X fails here and +Y is taken.
    if (projected.length() <= 1e-9)
    {
      repaired = repaired || i == 0;
      continue;
    }
    repaired = repaired || (i == 0 && !projected.isEqualTo(d, OdGeTol(1e-12)));
    x = projected.normal();
    y = z.crossProduct(x).normal();
    return true;
  }
  return false;
}

void applyOwnPlacement(const OdDAI::ApplicationInstance* local, OdGeMatrix3d& matrix, PlacementReport* report)
{
  const OdDAI::ApplicationInstancePtr axes = openRef(local, "relativeplacement");
  if (axes.isNull())
    return;
  const bool is2d = axes->isKindOf("IfcAxis2Placement2D");
  if (!is2d && !axes->isKindOf("IfcAxis2Placement3D"))
    throw OdError(eInvalidInput);
  bool unusable = false;
  OdGePoint3d origin;
  const OdDoubleArray at = reals(openRef(axes, "location"), "coordinates");
  if (at.size() >= 2)
    origin.set(at[0], at[1], at.size() >= 3 ? at[2] : 0.0);
  else
    unusable = true;
  OdGeVector3d axis, ref;
  const bool hasAxis = !is2d && directionOf(openRef(axes, "axis"), axis);
  const bool hasRef = directionOf(openRef(axes, "refdirection"), ref);
  // An attribute left out is normal and takes its default; one that is set but yields no direction
  // counts as unusable. The axis is not looked at in a 2D placement.
  unusable = unusable || (!is2d && axes->testAttr("axis") && !hasAxis) || (axes->testAttr("refdirection") && !hasRef);
  OdGeVector3d x, y, z;
  if (!buildAxes(hasAxis ? &axis : nullptr, hasRef ? &ref : nullptr, x, y, z, unusable))
  {
    x = OdGeVector3d::kXAxis;
    y = OdGeVector3d::kYAxis;
    z = OdGeVector3d::kZAxis;
    unusable = true;
  }
  if (unusable && report)
    ++report->unusable;
  OdGeMatrix3d own;
  own.setCoordSystem(origin, x, y, z);
  // The new matrix goes on the right, so a point meets the innermost placement first and the scale
  // last. With scale 2, an outer shift of 10 and an own shift of 1 along x, the origin goes to 1,
  // then 11, then 22.
  matrix.postMultBy(own);
}
} // namespace

double siPrefixFactor(const char* prefix)
{
  static const struct
  {
    const char* name;
    double factor;
  } table[] = {{"EXA", 1e18},   {"PETA", 1e15}, {"TERA", 1e12}, {"GIGA", 1e9},    {"MEGA", 1e6},   {"KILO", 1000},
               {"HECTO", 100},  {"DECA", 10},   {"DECI", 0.1},  {"CENTI", 0.01},  {"MILLI", 0.001}, {"MICRO", 1e-6},
               {"NANO", 1e-9},  {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
  for (const auto& entry : table)
    if (prefix && std::strcmp(prefix, entry.name) == 0)
      return entry.factor;
  // 0 marks a prefix that is null or not in the table, and metresPerLengthUnit passes it on as no
  // usable unit.
  return 0.0;
}

double lengthScaleOf(const kvnIBimRepresentationTree* tree)
{
  const kvnIBimRepresentationNode::Ptr root = tree ? tree->getRoot() : nullptr;
  if (!root || root->getChildrenCount() == 0)
    return 1.0;
  return lengthScaleOfProject(root->getChild(0)->getDAIObjId());
}

// Metres per unit of a length unit: a prefixed or plain SI metre, or a
// conversion-based unit's factor times its own unit's; 0 for any other unit.
double metresPerLengthUnit(const OdDAIObjectId& id, int depth)
{
  // Conversion-based units can refer to each other, so the depth limit ends a loop: at depth 8 the
  // result is 0, which makes the whole product 0.
  const OdDAI::ApplicationInstancePtr unit =
    !id.isNull() && id.isValid() && !id.isErased() && depth < 8 ? id.openObject() : nullptr;
  if (unit.isNull())
    return 0;
  const char* type = enumText(unit, "unittype");
  if (!type || std::strcmp(type, "LENGTHUNIT") != 0)
    return 0;
  if (unit->isKindOf("IfcSIUnit"))
  {
    const char* name = enumText(unit, "name");
    if (!name || std::strcmp(name, "METRE") != 0)
      return 0;
    const char* prefix = enumText(unit, "prefix");
    return prefix ? siPrefixFactor(prefix) : 1.0;
  }
  if (!unit->isKindOf("IfcConversionBasedUnit"))
    return 0;
  const OdDAI::ApplicationInstancePtr measure = openRef(unit, "conversionfactor");
  if (measure.isNull())
    return 0;
  double value = 0;
  const OdRxValue component = measure->getAttr("valuecomponent");
  if (const OdDAI::Select* select = component.get<OdDAI::Select>())
    select->getDouble(value);
  else if (const double* plain = component.get<double>())
    value = *plain;
  // An inch given as 25.4 of a millimetre unit comes to 25.4 * 0.001 = 0.0254 metres.
  const double metres = value * metresPerLengthUnit(referencedId(measure->getAttr("unitcomponent")), depth + 1);
  return std::isfinite(metres) && metres > 0 ? metres : 0;
}

double lengthScaleOfProject(const OdDAIObjectId& project)
{
  if (project.isNull() || !project.isValid())
    return 1.0;
  // The first unit with a nonzero result wins; units of area, angle and the like give 0 and are
  // passed over. Without a length unit the model is taken to be in metres.
  for (const OdDAIObjectId& unit : UnitAssignment::getUnits(getUnitsInContext(project)))
    if (const double metres = metresPerLengthUnit(unit))
      return metres;
  return 1.0;
}

double drawingUnitsPerMetre(OdDbDatabase* pDb)
{
  const OdDb::UnitsValue units = kvnDrawingUnit(pDb);
  // A millimetre drawing has 0.001 metres per unit and so gives 1000.
  const double metres = OdUnitsFormatter::metersPerUnit(units);
  return metres > 0 ? 1.0 / metres : 1.0;
}

void composeLocalPlacement(OdDAI::ApplicationInstancePtr placement, OdGeMatrix3d& matrix, PlacementReport* report)
{
  if (placement.isNull() || !placement->isKindOf("IfcLocalPlacement"))
    return;
  // The chain from the product's own placement outwards, however long; a
  // loop is cut where it turns back.
  std::vector<OdDAI::ApplicationInstancePtr> chain;
  std::unordered_set<const void*> seen;
  for (OdDAI::ApplicationInstancePtr at = placement; !at.isNull() && at->isKindOf("IfcLocalPlacement");
       at = openRef(at, "placementrelto"))
  {
    // If A refers to B and B back to A, the chain is [A, B]: the second A is counted and ends the
    // walk, with B as the outermost placement.
    if (!seen.insert(at->record()).second)
    {
      if (report)
        ++report->unusable;
      break;
    }
    chain.push_back(at);
  }
  // Outermost first, because applyOwnPlacement multiplies on the right.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    applyOwnPlacement(*it, matrix, report);
}

RepresentationCapture::RepresentationCapture(OdIfcFile* file, GiGeometrySimplifier* simplifier) : m_simplifier(simplifier)
{
  if (!file || !simplifier)
    return;
  m_device = GsVectorizeDevice::createObject(simplifier);
  OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
  context->setDatabase(file);
  OdGsIfcLayoutHelperPtr helper = OdIfcGsManager::setupActiveLayoutViews(m_device, context);
  if (helper.isNull())
    return;
  m_helper = helper;
  m_view = dynamic_cast<GsVectorizeView*>(helper->activeView());
  // The destructor ends the vectorization just when there is a view, matching the begin below. One
  // begin and one end thus span all products drawn in between.
  if (!m_view)
    return;
  simplifier->setDrawContext(m_view->drawContext());
  m_view->beginViewVectorization();
}

RepresentationCapture::~RepresentationCapture()
{
  if (m_view)
    m_view->endViewVectorization();
  // The simplifier comes from the caller and may outlive the view, so it must not keep the view's
  // draw context.
  if (m_simplifier)
    m_simplifier->setDrawContext(nullptr);
}

OdDbObjectId makeRepresentationInstance(const OdDAIObjectId& product, const RepresentationCapture& capture,
                                        OdDbBlockTableRecord* owner, const OdDbObjectId& material, double scale,
                                        MeshOutcome* outcome, PlacementReport* report)
{
  MeshOutcome dummy;
  MeshOutcome& result = outcome ? *outcome : dummy;
  // The outcome is set ahead to the failure that would apply from here on and moved forward step
  // by step, so most early returns need no assignment of their own.
  result = MeshOutcome::kNoBody;
  const OdDAI::ApplicationInstancePtr instance =
    product.isNull() || !product.isValid() || product.isErased() ? nullptr : product.openObject();
  if (instance.isNull() || !instance->isKindOf("IfcProduct"))
    return OdDbObjectId();
  const OdDAI::ApplicationInstancePtr shape = openRef(instance, "representation");
  if (shape.isNull())
    return OdDbObjectId();
  OdGeMatrix3d matrix;
  matrix.setToScaling(scale);
  const OdDAI::ApplicationInstancePtr placement = openRef(instance, "objectplacement");
  if (!placement.isNull() && placement->isKindOf("IfcLocalPlacement"))
    composeLocalPlacement(placement, matrix, report);
  else if (!placement.isNull() && report)
    ++report->notLocal;
  OdDAIObjectIds representations;
  if (shape->testAttr("representations"))
    shape->getAttr("representations") >> representations;
  // The body; without one the faceted surface (a site's terrain), then the
  // surface (the faces of a model made of surfaces).
  static const char* const kBodyKinds[] = {"body", "facetation", "surface"};
  OdDAI::ApplicationInstancePtr body;
  std::size_t bodyRank = std::size(kBodyKinds);
  for (const OdDAIObjectId& id : representations)
  {
    const OdDAI::ApplicationInstancePtr representation = id.isValid() && !id.isErased() ? id.openObject() : nullptr;
    OdString identifier;
    if (representation.isNull() || !representation->testAttr("representationidentifier") ||
        !representation->getAttr("representationidentifier").toString(identifier))
      continue;
    // Only a better rank replaces the current choice, and the first of equal rank stays. For
    // Surface, Axis, Body the surface is taken with rank 2, the axis matches nothing, and the body
    // with rank 0 ends the search.
    for (std::size_t rank = 0; rank < bodyRank; ++rank)
      if (identifier.toQString().compare(QLatin1String(kBodyKinds[rank]), Qt::CaseInsensitive) == 0)
      {
        body = representation;
        bodyRank = rank;
        break;
      }
    if (bodyRank == 0)
      break;
  }
  if (body.isNull())
    return OdDbObjectId();

  result = MeshOutcome::kEmptyCapture;
  GiGeometrySimplifier::TriangleCollector collector(capture.simplifier());
  if (capture.view())
    capture.view()->worldDraw().geometry().draw(OdIfc::drawableOf(body.get()));
  const unsigned vertices = collector.vertices.size();
  // Each triangle takes three vertices of its own and four entries in indices: two triangles give
  // 6 and 8, and 6 * 4 equals 8 * 3. Other proportions, or a vertex without its normal or uvq, are
  // rejected before the mesh is built.
  if (vertices == 0 || collector.normals.size() != vertices || collector.uvqs.size() != vertices ||
      collector.indices.size() % 4 != 0 || vertices * 4 != collector.indices.size() * 3)
    return OdDbObjectId();

  OdDbDatabase* pDb = owner->database();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(pDb);
  OdCmColor grey;
  grey.setRGB(110, 110, 110);
  mesh->setColor(grey, true);
  OdArray<OdGeVector3d> normals;
  normals.assign(collector.normals.begin(), collector.normals.end());
  OdArray<OdGePoint3d> uvqs;
  uvqs.assign(collector.uvqs.begin(), collector.uvqs.end());
  OdArray<OdInt32> faces;
  faces.reserve(collector.indices.size());
  for (long index : collector.indices)
    faces.append(OdInt32(index));
  if (!mesh->buildWithoutCreasingAnglesV3(collector.vertices, normals, uvqs, faces, material, false, kMeshTolerance))
  {
    result = MeshOutcome::kBuildFailed;
    return OdDbObjectId();
  }
  mesh->computeEdgesSmoothing(kCreaseAngle, kMeshTolerance);
  mesh->setupVisualization(true, true);

  kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
  entity->setDatabaseDefaults(pDb);
  // The vertices stay in the product's own coordinates; the matrix is stored beside them and
  // applied when the entity is drawn.
  entity->setTransformation(matrix);
  entity->appendPolyMesh(mesh);
  if (!owner->isWriteEnabled())
    owner->upgradeOpen();
  const OdDbObjectId id = owner->appendOdDbEntity(entity);
  if (id.isNull())
    throw OdError(eNullObjectId);
  result = MeshOutcome::kMade;
  return id;
}
} // namespace project
} // namespace ifc
} // namespace kvn
