/*
 * Turns a polyline into two palette categories and applies the palette's edits back to it.
 * getPropertyValues builds the encoded row and cell names, and setPropertyValue and
 * getPropertyPossibleValues later recognise parts of those names in the path they get, so a name
 * changed on one side must change on the other. The three operations set the current source name
 * first, then open the polyline anew; nothing about it is kept between calls. An edit parses its
 * text before it opens a PL::PolylineChange, so refused text begins no change.
 */
#include "OdDbXmlPropOdDbPolyline.h"

#include "kvnEncodedPropertyNames.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnPolylineChange.h"

#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <climits>
#include <optional>

namespace kvnDbPL {

namespace {

// Ends up inside the encoded names: with the letter C or 0 it gives ##CPLPolylineInfo and
// ##0PLClosed.
const OdString kSource(OD_T("PL"));
// Metres in a metric drawing, feet in any other.
const int kMetresOrFeet = kvnFieldEntityUnitTransform::kDisplayMeters | kvnFieldEntityUnitTransform::kDisplayFeet;
// The thickness is shown at this many decimals, whatever LUPREC says.
const int kThicknessPrecision = 8;

// The context string must match the one in the translation files; a text without a translation
// comes back as it is.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("OdDbXmlPropOdDbPolyline", text));
}

// %g keeps six significant digits, so 1234567 is written 1.23457e+06 and the limit 1000000 as
// 1e+06.
OdString number(double value) { return OdString().format(L"%g", value); }
OdString integer(int value) { return OdString().format(L"%d", value); }

OdString infoName() { return encodePropertyName(OD_T("PolylineInfo"), L'C'); }
OdString pointsName() { return encodePropertyName(OD_T("PolylinePoints"), L'C'); }

// The described polyline, open for read; null without an object, the
// platform's class error for an object of another class.
OdDbPolylinePtr polylineOf(const OdPropBase* source)
{
  // The pointer's conversion gives null for none and throws for another class.
  return OdDbPolylinePtr(source->openObject());
}

// A length as the drawing reads one; false for text it cannot read.
bool readLinear(const OdPropBase* source, const OdString& text, double& value)
{
  return OdUnitsFormatter::tryUnformatLinear(source->formatter(), text, value);
}

bool readNumber(const OdString& text, double& value)
{
  // The conversion reports bad text by throwing. Caught here, it becomes a refused edit, and value
  // keeps what it had.
  try
  {
    value = OdUnitsFormatterTool::toDouble(text);
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}

// The vertex a cell stands for: the number after the first marker in R
// (in the markers' order), 1 for the first vertex. Empty marker: none found.
struct CellRef
{
  OdString marker;
  // No number after the marker: no edit.
  bool noIndex = false;
  // Stays false when text follows the marker but is no readable number; setPropertyValue refuses
  // such a path.
  bool indexRead = false;
  // Zero-based and not yet checked against the polyline: "Pt_X.3" gives 2, "Pt_X.0" gives -1.
  int vertex = -1;
};

// Example: "Points/##0PLPointsRow.2/##0PLPointsRow.2Pt_X.2" has the marker "Pt_X.", the tail "2"
// and so vertex 1. The number in the row's own name is not looked at.
CellRef cellOf(const OdString& rest)
{
  // A new editable cell needs its marker here and a branch of its own in setPropertyValue, whose
  // last branch takes any remaining marker for the edge type.
  static const OdChar* const kMarkers[] = {L"Pt_X.", L"Pt_Y.", L"Pt_B.", L"Pt_SW.", L"Pt_EW.", L"PtType."};
  CellRef cell;
  for (const OdChar* marker : kMarkers)
  {
    const int at = rest.find(marker);
    if (at < 0)
      continue;
    cell.marker = marker;
    OdString tail = rest.mid(at + int(OdString(marker).getLength()));
    // Path parts behind the cell are dropped: "2/more" is read as "2".
    const int slash = tail.find(L'/');
    if (slash >= 0)
      tail = tail.left(slash);
    if (tail.isEmpty())
    {
      cell.noIndex = true;
      return cell;
    }
    try
    {
      // INT_MIN is singled out because subtracting 1 from it would overflow; as -1 it is refused
      // like other rows below 1.
      const int k = OdUnitsFormatterTool::toInt(tail, INT_MIN, INT_MAX);
      cell.indexRead = true;
      cell.vertex = k == INT_MIN ? -1 : k - 1;
    }
    catch (const OdError&)
    {
    }
    // After a failed conversion the marker is set but indexRead is not, which tells bad text apart
    // from a missing number.
    return cell;
  }
  return cell;
}

} // namespace

OdPropBasePtr OdDbXmlPropOdDbPolyline::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropOdDbPolyline>::createObject().get());
}

OdDbXmlPropOdDbPolyline::~OdDbXmlPropOdDbPolyline() = default;

const OdString& OdDbXmlPropOdDbPolyline::getDisplayName() const
{
  // Translated at the first call and then kept, so a translator installed later does not change
  // it.
  static const OdString name = tr("Polyline");
  return name;
}

const OdString& OdDbXmlPropOdDbPolyline::arcText()
{
  // This text is data as well as label: the grid shows it, the value list offers it, and an edit
  // sends it back.
  static const OdString text = tr("Zid");
  return text;
}

const OdString& OdDbXmlPropOdDbPolyline::lineText()
{
  // setPropertyValue compares the incoming text with this one to recognise a straight segment.
  static const OdString text = tr("Line");
  return text;
}

const OdString& OdDbXmlPropOdDbPolyline::noSegmentText()
{
  static const OdString text = tr("-");
  return text;
}

bool OdDbXmlPropOdDbPolyline::getPropertyValues(OdPropContext& root) const
{
  setCurrentPropertySourceName(kSource);
  OdDbPolylinePtr polyline = polylineOf(this);
  if (polyline.isNull())
    return false;
  // Null for a polyline that is in no database; the thickness then falls back to plain number
  // text.
  OdDbDatabase* db = polyline->database();
  {
    OdPropContext info = root.addCategory(infoName());
    info.attr(OD_T("Expanded"), OD_T("false")).setVisibleName(tr("Polyline Info"));
    info.addProperty(encodePropertyName(OD_T("Closed"), L'0'), polyline->isClosed() ? OD_T("true") : OD_T("false"),
                     OD_T("bool"))
        .setVisibleName(tr("Closed"));
    info.addProperty(encodePropertyName(OD_T("Elevation"), L'0'), number(polyline->elevation()), OD_T("double"))
        .setEnabled(false)
        .setVisibleName(tr("Elevation"));
    // The precision goes in as an argument, so LUPREC need not be changed and restored around the
    // call.
    const OdString thickness = db ? kvnFieldEntityUnitTransform::linearFormat(db, polyline->thickness(),
                                                                              kThicknessPrecision)
                                  : number(polyline->thickness());
    info.addProperty(encodePropertyName(OD_T("Thickness"), L'0'), thickness, OD_T("distance"))
        .setVisibleName(tr("Thickness"))
        .attr(OD_T("Min"), number(-1000000.0))
        .attr(OD_T("Max"), number(1000000.0))
        .attr(OD_T("decimals"), integer(3))
        .attr(OD_T("step"), number(0.001));
    // Preset because the result of getArea is not checked. A square of side 1000 in a millimetre
    // drawing is shown as 1 square metre.
    double area = 0.0;
    polyline->getArea(area);
    info.addProperty(encodePropertyName(OD_T("Area"), L'0'), number(kvnFieldEntityUnitTransform::fixArea(db, area)),
                     OD_T("double"))
        .setEnabled(false)
        .setVisibleName(tr("Area"))
        .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getAreaSuffix(db, true));
    // The distance at the end parameter is the whole length. If either call fails, 0 is shown.
    double end = 0.0, length = 0.0;
    if (polyline->getEndParam(end) != eOk || polyline->getDistAtParam(end, length) != eOk)
      length = 0.0;
    info.addProperty(encodePropertyName(OD_T("Perimeter"), L'0'),
                     number(kvnFieldEntityUnitTransform::fixDistance(db, length, kMetresOrFeet)), OD_T("double"))
        .setEnabled(false)
        .setVisibleName(tr("Perimeter"))
        .attr(OD_T("suffix"), kvnFieldEntityUnitTransform::getDistanceSuffix(db, kMetresOrFeet));
  }
  OdPropContext points = root.addCategory(pointsName());
  points.setVisibleName(tr("Polyline points"));
  OdPropContext grid = points.addProperty(OD_T("Points"), OdString(), OD_T("grid"));
  const unsigned n = polyline->numVerts();
  const bool closed = polyline->isClosed();
  OdDbObjectIdArray path;
  path.append(polyline->objectId());
  const OdString rowBase = encodePropertyName(OD_T("PointsRow."), L'0');
  const OdString distance(OD_T("distance")), dbl(OD_T("double")), kSubEntPath(OD_T("SubEntPath"));
  const OdString xName = tr("X"), yName = tr("Y"), pointName = tr("Point"), typeName = tr("Edge type"),
                 bulgeName = tr("Bulge"), startName = tr("Start Width"), endName = tr("End Width");
  for (unsigned i = 0; i < n; ++i)
  {
    const OdString k = integer(int(i) + 1);
    const OdString rowName = rowBase + k;
    // The last vertex of an open polyline starts no segment; in a closed one it starts the closing
    // segment. With three vertices, row 3 has an edge type only when closed.
    const bool startsSegment = closed || i + 1 < n;
    OdGePoint2d p;
    polyline->getPointAt(i, p);
    const double bulge = polyline->getBulgeAt(i);
    // Widths stored at the last vertex of an open polyline are not read; its cells show 0.
    double startWidth = 0.0, endWidth = 0.0;
    if (startsSegment)
      polyline->getWidthsAt(i, startWidth, endWidth);
    const bool arc = startsSegment && bulge != 0.0;
    // The marker is twice the vertex index: rows 1, 2 and 3 get 0, 2 and 4.
    const OdString subEntPath =
      OdPropContext::subEntPathText(OdDbFullSubentPath(path, OdDbSubentId(OdDb::SubentType(0), OdGsMarker(2 * i))));
    OdPropContext row = grid.addProperty(rowName, OdString(), OD_T("row"));
    row.attr(kSubEntPath, subEntPath);
    // One cell of the row, tied to the vertex's subentity.
    const auto cell = [&](const OdString& name, const OdString& value, const OdString& type, const OdString& shown,
                          std::optional<bool> enabled) {
      // The row name goes in front, as in ##0PLPointsRow.2Pt_X.2. An empty enabled leaves the
      // attribute unset, as for the coordinates.
      OdPropContext item = row.addProperty(rowName + name, value, type);
      item.setVisibleName(shown);
      if (enabled)
        item.setEnabled(*enabled);
      item.attr(kSubEntPath, subEntPath);
    };
    cell(OD_T("Num"), k, OD_T("string"), pointName, false);
    // Coordinates go through the source's value formatting, not number(), so they follow the
    // drawing's precision: with LUPREC 2, 1.23456 is shown as 1.23.
    cell(OD_T("Pt_X.") + k, OdPropContext::valueToString(this, OdVariant(p.x), distance), distance, xName,
         std::nullopt);
    cell(OD_T("Pt_Y.") + k, OdPropContext::valueToString(this, OdVariant(p.y), distance), distance, yName,
         std::nullopt);
    cell(OD_T("PtType.") + k, !startsSegment ? noSegmentText() : arc ? arcText() : lineText(), OD_T("combo"),
         typeName, startsSegment);
    // Enabled for arcs alone. A straight segment becomes an arc through its edge type, which gives
    // it a first bulge.
    cell(OD_T("Pt_B.") + k, number(bulge), dbl, bulgeName, arc);
    cell(OD_T("Pt_SW.") + k, number(startWidth), dbl, startName, startsSegment);
    cell(OD_T("Pt_EW.") + k, number(endWidth), dbl, endName, startsSegment);
  }
  return true;
}

// Only the edge type has a list of choices. They are appended to what the caller's array already
// holds, and "-" is not among them because it marks a row without a segment.
bool OdDbXmlPropOdDbPolyline::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                        OdStringArray&) const
{
  setCurrentPropertySourceName(kSource);
  if (polylineOf(this).isNull())
    return false;
  OdString head, rest;
  splitAtFirstSlash(path, head, rest);
  if (head != pointsName() || rest.find(OD_T("PtType.")) < 0)
    return false;
  values.append(arcText());
  values.append(lineText());
  return true;
}

// Answers true both for an edit made and for a path in these categories that names nothing
// editable; action is written only then. A false answer leaves action and the polyline as they
// were. An object of another class makes polylineOf throw.
bool OdDbXmlPropOdDbPolyline::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  setCurrentPropertySourceName(kSource);
  OdString head, rest;
  splitAtFirstSlash(path, head, rest);
  OdDbPolylinePtr polyline = polylineOf(this);
  if (polyline.isNull())
    return false;
  const unsigned n = polyline->numVerts();
  if (head == pointsName())
  {
    const CellRef cell = cellOf(rest);
    if (!cell.marker.isEmpty() && !cell.noIndex && cell.indexRead)
    {
      // A vertex outside the polyline changes nothing.
      if (cell.vertex < 0 || unsigned(cell.vertex) >= n)
        return false;
      const unsigned i = unsigned(cell.vertex);
      double v = 0.0;
      if (cell.marker == OD_T("Pt_X.") || cell.marker == OD_T("Pt_Y."))
      {
        if (!readLinear(this, value, v))
          return false;
        OdGePoint2d p;
        // The point is read first so that the other coordinate survives: x set to 5.5 on (4, 0)
        // gives (5.5, 0).
        polyline->getPointAt(i, p);
        (cell.marker == OD_T("Pt_X.") ? p.x : p.y) = v;
        PL::PolylineChange edit(polyline);
        polyline->setPointAt(i, p);
      }
      else if (cell.marker == OD_T("Pt_B."))
      {
        // A bulge is a plain ratio, the tangent of a quarter of the arc's angle, so it is not read
        // as a length. 1 is a half circle, and a negative value turns clockwise.
        if (!readNumber(value, v))
          return false;
        PL::PolylineChange edit(polyline);
        polyline->setBulgeAt(i, v);
      }
      else if (cell.marker == OD_T("Pt_SW.") || cell.marker == OD_T("Pt_EW."))
      {
        if (!readLinear(this, value, v) || v < 0.0)
          return false;
        double startWidth = 0.0, endWidth = 0.0;
        // Widths are written as a pair, so the one not edited must be read first: start width 3 on
        // (1, 2) gives (3, 2).
        polyline->getWidthsAt(i, startWidth, endWidth);
        (cell.marker == OD_T("Pt_SW.") ? startWidth : endWidth) = v;
        PL::PolylineChange edit(polyline);
        polyline->setWidthsAt(i, startWidth, endWidth);
      }
      else
      {
        // Any text other than the line text asks for an arc. A segment that is already an arc
        // keeps its bulge; a straight one gets 0.1, an arc of about 23 degrees.
        double bulge = polyline->getBulgeAt(i);
        if (value == lineText())
          bulge = 0.0;
        else if (bulge == 0.0)
          bulge = 0.1;
        PL::PolylineChange edit(polyline);
        polyline->setBulgeAt(i, bulge);
      }
    }
    else if (!cell.marker.isEmpty() && !cell.noIndex)
      return false;
    // Also reached without an edit, when the path has no marker or no number after it.
    action = Action_t(0);
    return true;
  }
  if (head == infoName())
  {
    if (rest == encodePropertyName(OD_T("Closed"), L'0'))
    {
      // Only the exact text "true" closes; anything else opens the polyline.
      const bool closed = value == OD_T("true");
      PL::PolylineChange edit(polyline);
      polyline->setClosed(closed);
      // The closing segment starts at the last vertex and takes over the widths of the segment
      // before it: with three vertices, those of index 1 go to index 2. Below two vertices there
      // is no such segment, and n - 2 would wrap round. Both setters share one change, so one undo
      // takes back both.
      if (closed && n >= 2)
      {
        double startWidth = 0.0, endWidth = 0.0;
        polyline->getWidthsAt(n - 2, startWidth, endWidth);
        polyline->setWidthsAt(n - 1, startWidth, endWidth);
      }
    }
    else if (rest == encodePropertyName(OD_T("Thickness"), L'0'))
    {
      double thickness = 0.0;
      if (!readLinear(this, value, thickness))
        return false;
      PL::PolylineChange edit(polyline);
      polyline->setThickness(thickness);
    }
    // The area, perimeter and elevation paths end here too: answered true, nothing changed.
    action = Action_t(0);
    return true;
  }
  return false;
}

void registerPolylineSourceFactories()
{
  if (OdPropServices* services = getPropServices())
  {
    // One factory serves both class names. Unregistering must pass the same names and function.
    services->registerSourceFactory(OD_T("OdDbPolyline"), &OdDbXmlPropOdDbPolyline::create, -1);
    services->registerSourceFactory(OD_T("AcDbPolyline"), &OdDbXmlPropOdDbPolyline::create, -1);
  }
}

void unregisterPolylineSourceFactories()
{
  if (OdPropServices* services = getPropServices())
  {
    services->unregisterSourceFactory(OD_T("AcDbPolyline"), &OdDbXmlPropOdDbPolyline::create);
    services->unregisterSourceFactory(OD_T("OdDbPolyline"), &OdDbXmlPropOdDbPolyline::create);
  }
}

} // namespace kvnDbPL
