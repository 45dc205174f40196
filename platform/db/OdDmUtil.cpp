/*
 * Maps dimension arrowheads between names, block ids and drawn geometry. Names are first reduced
 * to the canonical spelling of the built-in table, which lets the later steps compare them
 * exactly. Lookup then turns that spelling into a block name with a leading underscore, and
 * getArrowId adds the block and draws its unit-size entities when the lookup finds none. The
 * default arrowhead is the null id throughout, so a null result can mean either the default or a
 * block that was not found.
 */
#include "OdDmUtil.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"

namespace
{
// Built-in arrowheads in their usual order; "ClosedFilled" has no block.
const OdChar* const kBuiltInArrows[] = {
  OD_T("ClosedFilled"), OD_T("ClosedBlank"), OD_T("Closed"),   OD_T("Dot"),        OD_T("ArchTick"),
  OD_T("Oblique"),      OD_T("Open"),        OD_T("Origin"),   OD_T("Origin2"),    OD_T("Open90"),
  OD_T("Open30"),       OD_T("DotSmall"),    OD_T("DotBlank"), OD_T("Small"),      OD_T("BoxBlank"),
  OD_T("BoxFilled"),    OD_T("DatumBlank"),  OD_T("DatumFilled"), OD_T("Integral"), OD_T("None"),
};
// The spellings must equal those in kBuiltInArrows, because isZeroLengthArrow compares them with
// the canonical name case-sensitively.
const OdChar* const kZeroLengthArrows[] = {OD_T("ArchTick"), OD_T("Oblique"), OD_T("Integral"), OD_T("None"),
                                           OD_T("DotSmall")};

// Removes one underscore at most, so "_Dot" gives "Dot" and a name without one is returned
// unchanged.
OdString withoutUnderscore(const OdString& name)
{
  return (!name.isEmpty() && name[0] == L'_') ? name.mid(1) : name;
}

// The canonical spelling of a built-in name; empty when it is none.
OdString builtInName(const OdString& arrowName)
{
  const OdString name = withoutUnderscore(arrowName);
  // An empty name, or a lone underscore, stands for the default arrowhead. The empty string
  // returned at the end means the opposite, a name that is not built in.
  if (name.isEmpty())
    return OD_T("ClosedFilled");
  for (const OdChar* builtIn : kBuiltInArrows)
    if (name.iCompare(builtIn) == 0)
      return builtIn;
  return OdString();
}

void addLine(OdDbBlockTableRecord* pBlock, double x1, double y1, double x2, double y2)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(OdGePoint3d(x1, y1, 0.0));
  pLine->setEndPoint(OdGePoint3d(x2, y2, 0.0));
  pBlock->appendOdDbEntity(pLine);
}

void addCircle(OdDbBlockTableRecord* pBlock, double radius)
{
  OdDbCirclePtr pCircle = OdDbCircle::createObject();
  pCircle->setCenter(OdGePoint3d::kOrigin);
  pCircle->setRadius(radius);
  pBlock->appendOdDbEntity(pCircle);
}

// A closed polyline through the points; width > 0 gives a filled band.
void addPolyline(OdDbBlockTableRecord* pBlock, const double (*pts)[3], int count, bool closed, double width)
{
  OdDbPolylinePtr pPline = OdDbPolyline::createObject();
  // The third number of each point is the bulge of the segment that starts there: 0 is straight, 1
  // a half circle, and the sign sets the side it curves to.
  for (int i = 0; i < count; ++i)
    pPline->addVertexAt(i, OdGePoint2d(pts[i][0], pts[i][1]), pts[i][2]);
  pPline->setClosed(closed);
  if (width > 0.0)
    pPline->setConstantWidth(width);
  pBlock->appendOdDbEntity(pPline);
}

void addSolid(OdDbBlockTableRecord* pBlock, const double (*pts)[2], int count)
{
  OdDbSolidPtr pSolid = OdDbSolid::createObject();
  for (int i = 0; i < 4; ++i)
  {
    // A solid always has four corners, so a shorter list repeats its last point. With count 3,
    // corners 2 and 3 both take pts[2] and the solid is a triangle.
    const int k = i < count ? i : count - 1;
    pSolid->setPointAt(OdUInt16(i), OdGePoint3d(pts[k][0], pts[k][1], 0.0));
  }
  pBlock->appendOdDbEntity(pSolid);
}

void addDonut(OdDbBlockTableRecord* pBlock, double radius)
{
  // Two half circles of radius/2 drawn with a width equal to the radius fill the whole disc. For
  // radius 0.5 the centre line runs at 0.25 and the band reaches 0.25 to either side, from 0 to
  // 0.5.
  const double pts[][3] = {{-radius * 0.5, 0.0, 1.0}, {radius * 0.5, 0.0, 1.0}};
  addPolyline(pBlock, pts, 2, true, radius);
}

// Unit arrowheads with the tip at the origin and the body along -X.
void fillArrow(OdDbBlockTableRecord* pBlock, const OdString& name)
{
  // Half the height of the closed arrowheads, which makes them one unit long and a third of a unit
  // high.
  const double h = 1.0 / 6.0;
  if (name == OD_T("ClosedBlank") || name == OD_T("Closed"))
  {
    addLine(pBlock, -1.0, h, 0.0, 0.0);
    addLine(pBlock, 0.0, 0.0, -1.0, -h);
    addLine(pBlock, -1.0, -h, -1.0, h);
    if (name == OD_T("Closed"))
      addLine(pBlock, -1.0, 0.0, 0.0, 0.0);
  }
  else if (name == OD_T("Open") || name == OD_T("Open90") || name == OD_T("Open30"))
  {
    const double x = name == OD_T("Open90") ? -0.5 : -1.0;
    // The height sets the opening angle. Open90 uses 0.5 over 0.5, which is 45 degrees to each
    // side; Open30 uses the tangent of 15 degrees over a length of 1.
    const double y = name == OD_T("Open90") ? 0.5 : (name == OD_T("Open30") ? 0.2679491924311227 : h);
    addLine(pBlock, x, y, 0.0, 0.0);
    addLine(pBlock, 0.0, 0.0, x, -y);
    addLine(pBlock, -1.0, 0.0, 0.0, 0.0);
  }
  else if (name == OD_T("Dot"))
  {
    addDonut(pBlock, 0.5);
    addLine(pBlock, -1.0, 0.0, -0.5, 0.0);
  }
  else if (name == OD_T("DotSmall"))
    addDonut(pBlock, 0.125);
  else if (name == OD_T("DotBlank") || name == OD_T("Origin"))
  {
    addCircle(pBlock, 0.5);
    // Origin runs its line to the centre of the circle, while DotBlank stops at the rim.
    addLine(pBlock, -1.0, 0.0, name == OD_T("Origin") ? 0.0 : -0.5, 0.0);
  }
  else if (name == OD_T("Origin2"))
  {
    addCircle(pBlock, 0.5);
    addCircle(pBlock, 0.25);
    addLine(pBlock, -1.0, 0.0, -0.5, 0.0);
  }
  else if (name == OD_T("Small"))
    addCircle(pBlock, 0.25);
  else if (name == OD_T("ArchTick"))
  {
    const double pts[][3] = {{-0.5, -0.5, 0.0}, {0.5, 0.5, 0.0}};
    addPolyline(pBlock, pts, 2, false, 0.15);
  }
  else if (name == OD_T("Oblique"))
    addLine(pBlock, -0.5, -0.5, 0.5, 0.5);
  else if (name == OD_T("BoxBlank"))
  {
    const double pts[][3] = {{-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}, {0.5, 0.5, 0.0}, {-0.5, 0.5, 0.0}};
    addPolyline(pBlock, pts, 4, true, 0.0);
    addLine(pBlock, -1.0, 0.0, -0.5, 0.0);
  }
  else if (name == OD_T("BoxFilled"))
  {
    // The corners go in zigzag order, with the last two swapped compared with a walk around the
    // square. A solid joins its third and fourth points that way, and perimeter order would give a
    // bow tie.
    const double pts[][2] = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}};
    addSolid(pBlock, pts, 4);
    addLine(pBlock, -1.0, 0.0, -0.5, 0.0);
  }
  else if (name == OD_T("DatumBlank"))
  {
    addLine(pBlock, 0.0, 0.5, -1.0, 0.0);
    addLine(pBlock, -1.0, 0.0, 0.0, -0.5);
    addLine(pBlock, 0.0, -0.5, 0.0, 0.5);
  }
  else if (name == OD_T("DatumFilled"))
  {
    const double pts[][2] = {{0.0, 0.5}, {-1.0, 0.0}, {0.0, -0.5}};
    addSolid(pBlock, pts, 3);
  }
  else if (name == OD_T("Integral"))
  {
    // Opposite bulges of 0.5 and -0.5 bend the two halves to opposite sides and form an S through
    // the origin. The last bulge has no segment to act on because the polyline is open.
    const double pts[][3] = {{-0.5, -0.5, 0.5}, {0.0, 0.0, -0.5}, {0.5, 0.5, 0.0}};
    addPolyline(pBlock, pts, 3, false, 0.0);
  }
  // "None": an empty block.
}
} // namespace

OdString OdDmUtil::arrowName(const OdDbObjectId& arrowId)
{
  if (arrowId.isNull())
    return OD_T("ClosedFilled");
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(arrowId.openObject());
  if (pBlock.isNull())
    return OdString();
  const OdString name = withoutUnderscore(pBlock->getName());
  const OdString builtIn = builtInName(name);
  // A built-in block comes back in table spelling, so "_ARCHTICK" gives "ArchTick"; a user's block
  // keeps its own spelling.
  return builtIn.isEmpty() ? name : builtIn;
}

bool OdDmUtil::isBuiltInArrow(const OdString& arrowName) { return !builtInName(arrowName).isEmpty(); }

bool OdDmUtil::isZeroLengthArrow(const OdString& arrowName)
{
  // An unknown name becomes an empty string here, which matches no entry and so gives false.
  const OdString name = builtInName(arrowName);
  for (const OdChar* zero : kZeroLengthArrows)
    if (name == zero)
      return true;
  return false;
}

OdDbObjectId OdDmUtil::findArrowId(const OdString& arrowName, const OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  const OdString builtIn = builtInName(arrowName);
  if (builtIn == OD_T("ClosedFilled"))
    return OdDbObjectId();
  OdDbBlockTablePtr pTable = OdDbBlockTable::cast(pDb->getBlockTableId().openObject());
  if (pTable.isNull())
    return OdDbObjectId();
  // Built-in names are looked up only with the underscore. A user's block called "Dot" is
  // therefore not taken for the built-in dot, whereas other names are looked up exactly as given.
  if (!builtIn.isEmpty())
    return pTable->getAt(OD_T("_") + builtIn);
  return pTable->getAt(arrowName);
}

OdDbObjectId OdDmUtil::getArrowId(const OdString& arrowName, OdDbDatabase* pDb)
{
  OdDbObjectId id = findArrowId(arrowName, pDb);
  const OdString builtIn = builtInName(arrowName);
  // Only a missing built-in arrowhead passes this test. The block table is opened for writing
  // after it, so asking for an existing arrowhead leaves the table alone.
  if (!id.isNull() || !pDb || builtIn.isEmpty() || builtIn == OD_T("ClosedFilled"))
    return id;
  OdDbBlockTablePtr pTable = OdDbBlockTable::cast(pDb->getBlockTableId().openObject(OdDb::kForWrite));
  if (pTable.isNull())
    return OdDbObjectId();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("_") + builtIn);
  // The block joins the table before it is filled, so the entities are appended to a block that
  // already has its id.
  id = pTable->add(pBlock);
  fillArrow(pBlock, builtIn);
  return id;
}

OdStringArray OdDmUtil::builtInArrowNames()
{
  OdStringArray names;
  for (const OdChar* name : kBuiltInArrows)
    names.append(name);
  return names;
}
