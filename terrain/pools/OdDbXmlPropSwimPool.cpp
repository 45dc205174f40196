/*
 * Fills the property tabs of a swimming pool and applies the edits made there. Writing picks a tab
 * by page id and names its categories and properties; editing gets such a name back as a path and
 * has to recognise it, so the strings on both sides must stay the same. An edit changes copies of
 * the pool's parameters, depths or edges and hands them back through the pool's setters. Point and
 * edge numbers are shown from 1, while the arrays behind them count from 0.
 */
#include "OdDbXmlPropSwimPool.h"

#include "CBillOfMaterials.h"
#include "kvnDbSwimPool.h"
#include "kvnSitePropSupport.h"
#include "kvnSwimPoolRecords.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdError.h"
#include "OdUnitsFormatter.h"

#include <QStringList>

#include <cmath>
#include <limits>

#include <QObject>

using namespace kvnSiteProp;

namespace {

// Depths closer than this count as unchanged, so typing the shown value again does not trigger a
// write.
constexpr double kTolerance = 1e-10;

// The name is the key that edits come back with; only the label is translated, so paths do not
// depend on the language.
OdPropContext category(OdPropContext& parent, const OdString& name, const char* label)
{
  OdPropContext c = parent.addCategory(name);
  c.setVisibleName(tr(label));
  return c;
}

// "Pt.1", "Pt.2", ... one distance per entry.
void pointDepths(const OdPropBase* source, OdPropContext& parent, const OdString& name, const char* label,
                 const OdGeDoubleArray& depths)
{
  OdPropContext c = category(parent, name, label);
  for (unsigned i = 0; i < depths.size(); ++i)
    c.addProperty(OdString::fromQString(QStringLiteral("Pt.%1").arg(i + 1)),
                  OdPropContext::valueToString(source, OdVariant(depths[i]), OD_T("distance")), OD_T("distance"));
}

// The point's index from "Pt.n" in the rest; -1 when there is none.
int pointIndex(const QString& rest)
{
  if (!rest.contains(QLatin1String("Pt.")))
    return -1;
  bool ok = false;
  // Cuts three characters, so "Pt." has to stand at the start: "Pt.3" leaves "3" and gives index
  // 2, "Pt.0" gives -1. Reading 64 bits lets the int limit be tested before the cast narrows the
  // number.
  const qint64 n = rest.mid(3).toLongLong(&ok);
  if (!ok || n < 1 || n > std::numeric_limits<int>::max())
    return -1;
  return int(n - 1);
}

// A depth within the range of the pool's depth row (in the drawing's unit).
bool withinDepthRange(OdDbDatabase* db, double depth)
{
  if (!std::isfinite(depth))
    return false;
  // The row's limits are multiplied by this factor before comparing: with a factor of 1000, a low
  // limit of 0.5 becomes 500. A row whose low exceeds its high sets no limit, and any finite depth
  // passes.
  const double unit = kvnFieldEntityUnitTransform::getDefaultDistance(db, 1.0);
  for (const kvnSwimPoolParameter& r : kvnSwimPoolParameters())
    if (r.real == &SSwimPoolParameters::Depth && r.low <= r.high)
      return depth >= r.low * unit && depth <= r.high * unit;
  return true;
}

// The refusal of a point's depth, with the range of the pool's depth row.
bool refuseDepth(OdDbDatabase* db, const OdString& typed)
{
  for (const kvnSwimPoolParameter& r : kvnSwimPoolParameters())
    if (r.real == &SSwimPoolParameters::Depth)
      return kvnRefuseOutOfRange(db, r, typed);
  return false;
}

} // namespace

// Handlers are tried in a fixed order and the first that knows the path ends the call. True means
// the path was handled, even when nothing changed, as for a point number outside the array.
bool OdDbXmlPropSwimPool::setEntityValue(kvnDbSwimPoolPtr& pool, const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabase* db = pool->database();
  const kvnPageKeyParts key = kvnCutPageKey(path);
  SSwimPoolParameters params = pool->getParameters();
  const double depthBefore = params.Depth;
  OdGeDoubleArray depths, hopperDepths;
  pool->getDepths(depths);
  pool->getHopperDepths(hopperDepths);
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  // Opened for writing before the first handler, since several of them call the pool's setters
  // directly.
  if (!pool->isWriteEnabled())
    pool->upgradeOpen();

  if (editBomShown(*pool, OD_T("SPOOL_BOM_SHOW"), path, value))
    return true;
  if (params.setPropertyValue(db, path, value))
  {
    // The parameters knew the key but the value was the same, so the pool is left without a write.
    if (params == pool->getParameters())
      return true;
    // A value outside what a pool can be built with is refused, with its range; the pool stays.
    if (const auto* row = kvnChangedOutOfRange(db, pool->getParameters(), params, kvnSwimPoolParameters()))
      return kvnRefuseOutOfRange(db, *row, value);
    // Only a change of the overall depth reaches all points. Going from 1.5 to 2 passes 2 to
    // setAllDepths, while an edit of another parameter leaves depths set point by point alone.
    if (std::fabs(params.Depth - depthBefore) > kTolerance)
      pool->setAllDepths(params.Depth, false);
    pool->setParameters(params);
    return true;
  }
  if (path == OD_T("Swim Pool Hopper/RemoveHopper"))
  {
    // A button press: the value that comes with it is not looked at.
    pool->removeHopper(true);
    return true;
  }
  if (path == OD_T("Swim Pool Hopper/HopperDepth"))
  {
    double depth = 0.0;
    if (!kvnReadDrawingLength(db, value, depth))
      return false;
    pool->setHopperDepth(depth);
    return true;
  }
  if (path == OD_T("SelectHopper"))
    return true;
  if (key.first == QLatin1String("Points Depth"))
  {
    const int index = pointIndex(key.rest);
    double depth = 0.0;
    // A depth that does not read, or that no pool can have, is refused with its range.
    if (index >= 0 && index < int(depths.size()) &&
        (!kvnReadDrawingLength(db, value, depth) || !withinDepthRange(db, depth)))
      return refuseDepth(db, value);
    // The index is tested again because a bad one skips the refusal above and arrives here with
    // depth still 0. With a good index the depth has been read and lies in range.
    if (index >= 0 && index < int(depths.size()) && std::fabs(depth - depths[unsigned(index)]) > kTolerance)
    {
      depths[unsigned(index)] = depth;
      pool->setDepths(depths, true);
    }
    return true;
  }
  if (key.first == QLatin1String("Hopper Points Depth"))
  {
    const int index = pointIndex(key.rest);
    double depth = 0.0;
    if (index >= 0 && index < int(hopperDepths.size()) &&
        (!kvnReadDrawingLength(db, value, depth) || !withinDepthRange(db, depth)))
      return refuseDepth(db, value);
    // Unlike the pool's own points, an equal depth is written again here; there is no tolerance
    // test.
    if (index >= 0 && index < int(hopperDepths.size()))
    {
      hopperDepths[unsigned(index)] = depth;
      pool->setHopperDepths(hopperDepths, false);
    }
    return true;
  }
  bool numbered = false;
  // Edge categories are named by their index, so the first part "2" means the third edge. Text
  // that is no number also gives 0, which is why removal asks for numbered: without it such a key
  // would delete the first edge.
  const int edgeIndex = key.first.toInt(&numbered);
  if (key.rest == m_prefix.toQString() + QLatin1String("RemoveEdge"))
  {
    if (numbered && edgeIndex >= 0 && edgeIndex < int(edges.size()))
    {
      edges.removeAt(unsigned(edgeIndex));
      pool->setEdges(edges, true, true);
    }
    return true;
  }
  if (key.rest == m_prefix.toQString() + QLatin1String("AddEdge"))
  {
    edges.append(SSwimPoolEdge());
    pool->setEdges(edges, true, true);
    return true;
  }
  // The edge's own setter: the index is the category's number, 0 when it is none.
  const int editedEdge = numbered ? edgeIndex : 0;
  if (editedEdge >= 0 && editedEdge < int(edges.size()))
  {
    bool pageChanged = false;
    // Keys without a number are offered to the first edge too, and get to the materials below only
    // if its setter declines them. A pool without edges goes straight on.
    if (edges[unsigned(editedEdge)].setPropertyValue(db, QString(), OdString(), path, value, pageChanged))
    {
      pool->setEdges(edges, true, true);
      return true;
    }
  }
  return editMaterialTab(*pool, db, path, value);
}

bool OdDbXmlPropSwimPool::entityPossibleValues(kvnDbSwimPoolPtr& pool, const OdString& path, OdStringArray& values,
                                               OdStringArray&) const
{
  // A separate list, so values receives entries only when the parameters recognise the path.
  OdStringArray list;
  if (SSwimPoolParameters::getPropertyPossibleValues(path, list))
  {
    values.append(list);
    return true;
  }
  if (path == OD_T("Swim Pool Hopper/BuildHopper"))
  {
    values.append(tr("True"));
    values.append(tr("False"));
    return true;
  }
  const QString key = path.toQString();
  if (key.contains(QLatin1String("Edges")) && key.contains(QLatin1String("TZP_EdgeType")))
  {
    for (SWIMPOOL_EDGE_TYPE type : {SWIMPOOL_EDGE_SAFETY_STEP, SWIMPOOL_EDGE_NO_TOP, SWIMPOOL_EDGE_GLASS,
                                    SWIMPOOL_EDGE_GLASS_INFINITY, SWIMPOOL_EDGE_SLOPE_INFINITY,
                                    SWIMPOOL_EDGE_ROUNDED_INFINITY, SWIMPOOL_EDGE_POOL, SWIMPOOL_EDGE_TERRAIN,
                                    SWIMPOOL_EDGE_OBJECT})
      values.append(EdgeType2String(type));
    return true;
  }
  if (SSwimPoolEdge::getPropertyPossibleValues(OdString(), path, values))
    return true;
  return false;
}

bool OdDbXmlPropSwimPool::writeEntityPage(kvnDbSwimPoolPtr& pool, OdPropContext& root) const
{
  OdDbDatabase* db = pool->database();
  // An unknown page id writes nothing and still counts as success.
  switch (getPageId())
  {
  case 0:
  {
    pool->getParameters().getPropertyValues(db, root, false);
    OdGeDoubleArray depths;
    pool->getDepths(depths);
    pointDepths(this, root, OD_T("Points Depth"), "Points Depth", depths);
    // The hopper categories appear only while the pool has a hopper.
    if (pool->hasHopper())
    {
      OdPropContext hopper = category(root, OD_T("Swim Pool Hopper"), "Swim Pool Hopper");
      OdPropContext remove = hopper.addProperty(
        OD_T("RemoveHopper"), OdPropContext::valueToString(this, OdVariant(true), OD_T("button")), OD_T("button"));
      remove.attr(OD_T("ButtonText"), tr("Remove Hopper"));
      remove.setVisibleName(OdString());
      addDistance(this, hopper, OD_T("HopperDepth"), QT_TRANSLATE_NOOP("QObject", "Hopper Depth"),
                  pool->hopperDepth());
      OdGeDoubleArray hopperDepths;
      pool->getHopperDepths(hopperDepths);
      pointDepths(this, root, OD_T("Hopper Points Depth"), "Hopper Points Depth", hopperDepths);
    }
    return true;
  }
  case 1:
    writeMaterialTab(*pool, root);
    return true;
  case 2:
  {
    kvnWriteBomPage(this, root, pool->getBOMForRead(), db, OD_T("BOM_ID"), OD_T("SPOOL_BOM_SHOW"), OD_T("SWIMPOOL"));
    return true;
  }
  case 3:
  {
    // Read with the same flag as in setEntityValue, so that an index written here finds the same
    // edge there. The first edge's category is named "0" and shown as "Edge 1"; the name must stay
    // the plain index.
    OdArray<SSwimPoolEdge> edges;
    pool->getEdges(edges, true);
    for (unsigned i = 0; i < edges.size(); ++i)
    {
      OdPropContext c = root.addCategory(OdString::fromQString(QString::number(i)));
      c.setVisibleName(OdString::fromQString(QObject::tr("Edge %1").arg(i + 1)));
      OdPropContext remove = c.addProperty(m_prefix + OD_T("RemoveEdge"),
                                           OdPropContext::valueToString(this, OdVariant(true), OD_T("button")),
                                           OD_T("button"));
      remove.setVisibleName(tr("Remove Edge"));
      remove.attr(OD_T("ButtonText"), OdString());
      remove.attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/remove-element.png"));
      edges[i].getPropertyValues(db, c, false);
    }
    return true;
  }
  default:
    return true;
  }
}
