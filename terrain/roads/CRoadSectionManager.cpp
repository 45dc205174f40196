/*
 * Holds the blocks to the right and left of a road's axis and turns them into one list of
 * outlines, wires and editable properties. buildSection passes four shared points through the
 * right blocks and then the left ones, and gathers the lines they draw; getLine, lineWire and
 * lineMaterialSlot read that list. After dwgInFields the list is empty until buildSection runs,
 * because only the blocks are filed. The property methods address a block and its parameter by
 * their positions, so keys written by getPropertyValues fit the lists as they stood then.
 */
#include "CRoadSectionManager.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIndexedPropKeys.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Pnt.hxx>

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

const OdChar* const kKeyPrefix = OD_T("ROAD_SEZ");

// The section's offset becomes y and its elevation z, so the wires lie in the plane x = 0.
gp_Pnt sectionPoint(const OdGePoint2d& p)
{
  return gp_Pnt(0.0, p.x, p.y);
}

// The target list takes the source's blocks position by position; a target
// block keeps its kind.
void copyBlocks(OdArray<CRoadSectionBlockPtr>& target, const OdArray<CRoadSectionBlockPtr>& source)
{
  OdArray<CRoadSectionBlockPtr> blocks;
  blocks.reserve(source.size());
  for (unsigned i = 0; i < source.size(); ++i)
  {
    const CRoadSectionBlockPtr& from = source[i];
    CRoadSectionBlockPtr to = i < target.size() ? target[i] : CRoadSectionBlockPtr();
    if (!to && from)
    {
      // A block with no kind of its own has no code in createBlock, so a plain block takes its
      // place. Parameters need no defaults here, as the assignment below brings the source's.
      to = CRoadSectionManager::createBlock(from->blockType(), from->name());
      if (!to)
        to = std::make_shared<CRoadSectionBlock>();
    }
    // Existing target blocks are overwritten in place, so other holders of the pointer see the
    // change. A null source leaves the target's block as it was.
    if (to && from)
      *to = *from;
    blocks.append(to);
  }
  target = blocks;
}

bool readBlocks(OdDbDwgFiler* filer, OdInt16 version, OdArray<CRoadSectionBlockPtr>& list)
{
  const OdInt16 count = filer->rdInt16();
  for (OdInt16 i = 0; i < count; ++i)
  {
    // The type code stands before the block's own record. With an unknown code the length of that
    // record is not known, so reading stops rather than skipping it.
    CRoadSectionBlockPtr block = CRoadSectionManager::createBlock(filer->rdInt16(), OdString());
    if (!block || !block->dwgInFields(filer, version))
      return false;
    list.append(block);
  }
  return true;
}

void writeBlocks(OdDbDwgFiler* filer, const OdArray<CRoadSectionBlockPtr>& list)
{
  filer->wrInt16(OdInt16(list.size()));
  for (const CRoadSectionBlockPtr& block : list)
  {
    filer->wrInt16(OdInt16(block->blockType()));
    block->dwgOutFields(filer);
  }
}

OdString typeOfKind(OdInt32 kind)
{
  if (kind == RoadSectionParameter::kDistance)
    return OD_T("distance");
  if (kind == RoadSectionParameter::kAngle)
    return OD_T("angle");
  return OD_T("double");
}

// The letter marks the block's position and '0' the parameter's. setPropertyValue parses with the
// same marks, so the two must change together.
void writeBlockList(OdPropContext& parent, const OdArray<CRoadSectionBlockPtr>& list, const OdChar* top,
  const QString& visibleName, OdChar letter, bool withMin)
{
  if (list.empty())
    return;
  OdPropContext category = parent.addCategory(makePropKey(top, OD_T('S')));
  category.setVisibleName(OdString::fromQString(visibleName));
  // The position goes into the key, which tells blocks of the same name apart.
  for (unsigned i = 0; i < list.size(); ++i)
  {
    const CRoadSectionBlockPtr& block = list[i];
    OdPropContext blockCategory = category.addCategory(makeIndexedPropKey(block->name(), letter, int(i)));
    blockCategory.setVisibleName(block->name());
    for (OdInt32 j = 0; j < block->parameterCount(); ++j)
    {
      OdString name;
      double value = 0.0;
      OdInt32 kind = 0;
      if (!block->getParameterName(j, name) || !block->getParameterValue(j, value) || !block->getParameterKind(j, kind))
        continue;
      // The type steers how the number is turned into text, so it has to be known before the
      // property is added.
      const OdString type = typeOfKind(kind);
      OdPropContext property = blockCategory.addProperty(makeIndexedPropKey(name, OD_T('0'), j),
        OdPropContext::valueToString(parent.source(), OdVariant(value), type), type);
      property.setVisibleName(name);
      if (withMin && kind == RoadSectionParameter::kDistance)
        property.attr(OD_T("Min"), OD_T("0.0001"));
    }
  }
}

} // namespace

// Both block lists start empty, so copyBlocks makes new objects and the copy shares no block with
// the source.
CRoadSectionManager::CRoadSectionManager(const CRoadSectionManager& other)
{
  *this = other;
}

// Takes the built lines and the four points along with the blocks, so the copy can be used without
// building it again.
CRoadSectionManager& CRoadSectionManager::operator=(const CRoadSectionManager& other)
{
  if (this == &other)
    return *this;
  copySectionLines(m_lines, other.m_lines);
  copyBlocks(m_rightBlocks, other.m_rightBlocks);
  copyBlocks(m_leftBlocks, other.m_leftBlocks);
  m_leftAttach = other.m_leftAttach;
  m_rightAttach = other.m_rightAttach;
  m_leftOuter = other.m_leftOuter;
  m_rightOuter = other.m_rightOuter;
  return *this;
}

void CRoadSectionManager::clear()
{
  m_leftAttach = m_rightAttach = m_leftOuter = m_rightOuter = OdGePoint2d(0.0, 0.0);
  m_rightBlocks.clear();
  m_leftBlocks.clear();
  m_lines.clear();
}

// Lets a caller find out whether buildSection wants a terrain profile. Without one, a side slope
// draws nothing.
bool CRoadSectionManager::needsTerrain() const
{
  for (const CRoadSectionBlockPtr& b : m_rightBlocks)
    if (b->needsTerrain())
      return true;
  for (const CRoadSectionBlockPtr& b : m_leftBlocks)
    if (b->needsTerrain())
      return true;
  return false;
}

// The number of lines the kinds announce, available before anything is built. A side slope counts
// as one even when a missing terrain leaves it without an outline, so lineCount can be lower after
// a build.
OdInt32 CRoadSectionManager::sectionLineCount() const
{
  OdInt32 count = 0;
  for (const CRoadSectionBlockPtr& b : m_rightBlocks)
    count += b->sectionLineCount();
  for (const CRoadSectionBlockPtr& b : m_leftBlocks)
    count += b->sectionLineCount();
  return count;
}

void CRoadSectionManager::buildSection(double elevation, const TPolyline* terrainProfile, double unitsPerMetre)
{
  m_lines.clear();
  // All four points start on the axis. Their being equal tells the first roadway to lay itself
  // across the axis.
  m_leftAttach = m_rightAttach = m_leftOuter = m_rightOuter = OdGePoint2d(0.0, elevation);
  // The right side goes first. A centred roadway there also moves the left attach point, so the
  // left blocks continue from its left edge.
  for (const CRoadSectionBlockPtr& b : m_rightBlocks)
  {
    // Blocks keep the lines of the previous build, and the new ones would be added to them.
    b->clearLines();
    // Has to come before the build, since walls and side slopes turn fixed lengths in metres into
    // drawing units.
    b->setUnitsPerMetre(unitsPerMetre);
    b->buildSection(m_leftAttach, m_rightAttach, m_leftOuter, m_rightOuter, terrainProfile, true);
    // The list shares the line objects with the block instead of copying them.
    for (OdInt32 i = 0; i < b->lineCount(); ++i)
      m_lines.append(b->getLine(i));
  }
  for (const CRoadSectionBlockPtr& b : m_leftBlocks)
  {
    b->clearLines();
    b->setUnitsPerMetre(unitsPerMetre);
    b->buildSection(m_leftAttach, m_rightAttach, m_leftOuter, m_rightOuter, terrainProfile, false);
    for (OdInt32 i = 0; i < b->lineCount(); ++i)
      m_lines.append(b->getLine(i));
  }
}

CRoadSectionLinePtr CRoadSectionManager::getLine(OdInt32 i) const
{
  if (i < 0 || i >= lineCount())
    return CRoadSectionLinePtr();
  return m_lines[i];
}

// Gives a null wire for an index out of range, for an outline of fewer than three points and for
// edges that do not join up, so the caller has to test the result.
TopoDS_Wire CRoadSectionManager::lineWire(OdInt32 i) const
{
  const CRoadSectionLinePtr line = getLine(i);
  if (!line || line->pointCount() <= 2)
    return TopoDS_Wire();
  const OdArray<OdGePoint2d>& points = line->points();
  const unsigned n = points.size();
  BRepBuilderAPI_MakeWire wire;
  auto addEdge = [&](const OdGePoint2d& a, const OdGePoint2d& b) {
    GC_MakeSegment segment(sectionPoint(a), sectionPoint(b));
    wire.Add(BRepBuilderAPI_MakeEdge(segment.Value()).Edge());
  };
  // The closing edge goes in first, from the last point to point 0, and the others follow from
  // point 0. The wire maker can only add an edge that touches what it already has, and this order
  // ensures that.
  addEdge(points[n - 1], points[0]);
  for (unsigned k = 0; k + 1 < n; ++k)
    addEdge(points[k], points[k + 1]);
  if (!wire.IsDone())
    return TopoDS_Wire();
  return wire.Wire();
}

OdInt32 CRoadSectionManager::lineMaterialSlot(OdInt32 i) const
{
  const CRoadSectionLinePtr line = getLine(i);
  return line ? line->materialSlot() : 0;
}

// The right list is filed before the left one. On failure the blocks read so far stay in the
// lists, so a false result means the manager is not complete.
bool CRoadSectionManager::dwgInFields(OdDbDwgFiler* filer)
{
  clear();
  const OdInt16 version = filer->rdInt16();
  if (version > 2)
    return false;
  return readBlocks(filer, version, m_rightBlocks) && readBlocks(filer, version, m_leftBlocks);
}

bool CRoadSectionManager::dwgOutFields(OdDbDwgFiler* filer) const
{
  // Version 2 is the first with a kind word for each parameter, which the blocks write.
  filer->wrInt16(2);
  writeBlocks(filer, m_rightBlocks);
  writeBlocks(filer, m_leftBlocks);
  return true;
}

// Only distances are scaled; a slope ratio or an angle does not depend on the unit. The built
// lines and the four points keep the old unit until buildSection is called again.
void CRoadSectionManager::convertUnits(const kvnFieldEntityUnitTransform& transform)
{
  auto convert = [&](const OdArray<CRoadSectionBlockPtr>& list) {
    for (const CRoadSectionBlockPtr& b : list)
    {
      for (OdInt32 j = 0; j < b->parameterCount(); ++j)
      {
        OdInt32 kind = 0;
        double value = 0.0;
        if (b->getParameterKind(j, kind) && kind == RoadSectionParameter::kDistance && b->getParameterValue(j, value))
          b->setParameterValue(j, transform.convertDistance(value));
      }
    }
  };
  convert(m_leftBlocks);
  convert(m_rightBlocks);
}

// These codes are filed with the blocks, so a code must keep its kind for drawings to stay
// readable. The new block has no parameters yet; initParameters adds the defaults.
CRoadSectionBlockPtr CRoadSectionManager::createBlock(OdInt32 typeCode, const OdString& name)
{
  switch (typeCode)
  {
  case 1:
    return std::make_shared<CRoadWay_SectionBlock>(name);
  case 2:
    return std::make_shared<CFootPath_SectionBlock>(name);
  case 3:
    return std::make_shared<CGutter_SectionBlock>(name);
  case 4:
    return std::make_shared<CWall_SectionBlock>(name);
  case 5:
    return std::make_shared<CShoulder_SectionBlock>(name);
  case 6:
    return std::make_shared<CSideSlope_SectionBlock>(name);
  default:
    return CRoadSectionBlockPtr();
  }
}

bool CRoadSectionManager::getPropertyValues(OdDbDatabase*, OdPropContext& parent) const
{
  // Set before any key is made, as setPropertyValue does before it parses one.
  setPropKeyPrefix(kKeyPrefix);
  writeBlockList(parent, m_leftBlocks, OD_T("LeftBlocks"), QObject::tr("Left Blocks"), OD_T('L'), false);
  writeBlockList(parent, m_rightBlocks, OD_T("RightBlocks"), QObject::tr("Right Blocks"), OD_T('R'), true);
  return true;
}

// False means that the path names no parameter here or the text gives no usable number. True means
// the property was handled, even if the value stayed the same. The two flags are only raised,
// never lowered, so a caller can gather them over several calls.
bool CRoadSectionManager::setPropertyValue(OdDbDatabase* database, const OdString& path, const OdString& valueText,
  bool& geometryChanged, bool& changed)
{
  setPropKeyPrefix(kKeyPrefix);
  const OdString top = parsePropKey(path, OD_T('S'));
  OdArray<CRoadSectionBlockPtr>* list = nullptr;
  OdChar letter = 0;
  if (top == OD_T("LeftBlocks"))
  {
    list = &m_leftBlocks;
    letter = OD_T('L');
  }
  else if (top == OD_T("RightBlocks"))
  {
    list = &m_rightBlocks;
    letter = OD_T('R');
  }
  else
    return false;
  // Starts at -1 so that a path without a block index is refused below.
  int i = -1;
  parseIndexedPropKey(path, letter, i);
  if (i < 0 || i >= int(list->size()))
    return false;
  CRoadSectionBlock& block = *(*list)[i];
  int j = -1;
  parseIndexedPropKey(path, OD_T('0'), j);
  if (j < 0 || j >= block.parameterCount())
    return false;
  OdInt32 kind = 0;
  if (!block.getParameterKind(j, kind))
    return false;
  // A drawing without host services has no formatter: plain numbers then.
  OdDbUnitsFormatter* units = nullptr;
  if (database)
  {
    try
    {
      units = &database->formatter();
    }
    catch (const OdError&)
    {
      units = nullptr;
    }
  }
  double value = 0.0;
  try
  {
    // Angles are taken as entered. Anything else is held to at least 0.001, so an entry of 0 or -2
    // is stored as 0.001.
    if (kind == RoadSectionParameter::kAngle)
      value = units ? units->unformatAngle(valueText) : OdUnitsFormatter::unformatA(valueText);
    else
      value = std::max(0.001, units ? units->unformatLinear(valueText) : OdUnitsFormatter::unformatL(valueText));
  }
  catch (const OdError&)
  {
    return false;
  }
  // Keeps an infinite length or a non-finite angle out of the parameters, from where it would
  // spread to the outlines.
  if (!std::isfinite(value))
    return false;
  double current = 0.0;
  // A difference of 1e-10 or less counts as the same value and raises no flag, so entering the
  // shown value again causes no work.
  if (block.getParameterValue(j, current) && std::fabs(current - value) > 1e-10 && block.setParameterValue(j, value))
  {
    OdString name;
    block.getParameterName(j, name);
    // Width and elevation raise both flags, while a new thickness, for example, raises changed
    // alone.
    if (name.iCompare(kRoadWidthParameter) == 0 || name.iCompare(kRoadElevationParameter) == 0)
      geometryChanged = true;
    changed = true;
  }
  return true;
}

bool CRoadSectionManager::getPropertyPossibleValues() const
{
  setPropKeyPrefix(kKeyPrefix);
  // No parameter offers a list of values to choose from.
  return false;
}
