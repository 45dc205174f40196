/*
 * Turns a delimited text file into rows of coordinates and angles, and those rows into curves. An
 * import opens the file, lets the header fix the kind and unit of each column, then reads,
 * converts and checks one data line at a time and appends accepted rows to those already held. The
 * curve builders work from the held rows alone, so an import has to come first but the file need
 * not stay open. Rows from earlier imports survive a failed one.
 */
#include "kvnCSVPointsImport.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdGePoint3d.h"
#include "OdGeTol.h"
#include "IkvnDrawingUnits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>

namespace
{
QString tr(const char* text) { return QCoreApplication::translate("kvnCSVPointsImport", text); }

OdGePoint3d pointOf(const SCSVRowData& row, bool flatten)
{
  return OdGePoint3d(row.x, row.y, flatten ? 0.0 : row.z);
}
} // namespace

kvnCSVPointsImport::kvnCSVPointsImport(const QString& path, char sep) : filePath(path), separator(sep)
{
  resetFieldTypes();
}

kvnCSVPointsImport::~kvnCSVPointsImport() { closeFile(); }

void kvnCSVPointsImport::resetFieldTypes()
{
  for (Column& c : columns)
    c = Column();
}

kvnCSVPointsImport::CSV_FIELD_TYPE kvnCSVPointsImport::getFieldType(const QString& header)
{
  struct Name
  {
    const char* text;
    CSV_FIELD_TYPE type;
  };
  // A lone axis letter in either case, else a longer header by its start, in this order.
  static const Name axes[] = {{"X", CSV_FIELD_X}, {"Y", CSV_FIELD_Y}, {"Z", CSV_FIELD_Z}};
  static const Name starts[] = {{"X", CSV_FIELD_X}, {"Y:", CSV_FIELD_Y}, {"Z:", CSV_FIELD_Z},
                                {"Ya", CSV_FIELD_YAW}, {"R", CSV_FIELD_ROLL}, {"P", CSV_FIELD_PITCH}};
  const QString bare = header.trimmed();
  for (const Name& axis : axes)
    if (bare.compare(QLatin1String(axis.text), Qt::CaseInsensitive) == 0)
      return axis.type;
  if (bare.size() < 2)
    return CSV_FIELD_NONE;
  // These prefixes are case-sensitive: "Yaw" gives yaw through "Ya" and "X:mm" gives X, but "x:mm"
  // names no column.
  for (const Name& start : starts)
    if (bare.startsWith(QLatin1String(start.text)))
      return start.type;
  return CSV_FIELD_NONE;
}

OdDb::UnitsValue kvnCSVPointsImport::getFieldUnit(const QString& header)
{
  const QString bare = header.trimmed();
  const int colon = bare.lastIndexOf(QLatin1Char(':'));
  if (bare.size() < 2 || colon <= 0)
    return OdDb::kUnitsMeters;
  // Case and surrounding blanks are dropped, so "Y: MM" gives "mm". "Y:" leaves an empty text that
  // matches no entry and so means metres.
  const QString unit = bare.mid(colon + 1).trimmed().toLower();
  static const struct
  {
    const char* name;
    OdDb::UnitsValue units;
  } kUnits[] = {{"mm", OdDb::kUnitsMillimeters}, {"cm", OdDb::kUnitsCentimeters}, {"m", OdDb::kUnitsMeters},
                {"km", OdDb::kUnitsKilometers},  {"in", OdDb::kUnitsInches},      {"ft", OdDb::kUnitsFeet},
                {"ya", OdDb::kUnitsYards}};
  for (const auto& u : kUnits)
    if (unit == QLatin1String(u.name))
      return u.units;
  return OdDb::kUnitsMeters;
}

// A line with k separators outside quotes yields k + 1 fields, so a trailing separator adds an
// empty one. A quote may open in the middle of a field, and one left open takes the rest of the
// line, separators included.
QStringList kvnCSVPointsImport::splitLine(const QString& line, QChar sep)
{
  QStringList fields;
  QString field;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i)
  {
    const QChar c = line.at(i);
    if (quoted)
    {
      if (c == QLatin1Char('"'))
      {
        // A doubled quote stands for one quote character, and the second is stepped over; a single
        // one ends the quoted part. With ',' as separator, 1,"2,5",3 gives the fields 1 then 2,5
        // then 3.
        if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
        {
          field += c;
          ++i;
        }
        else
          quoted = false;
      }
      else
        field += c;
    }
    else if (c == QLatin1Char('"'))
      quoted = true;
    else if (c == sep)
    {
      fields.append(field);
      field.clear();
    }
    else
      field += c;
  }
  fields.append(field);
  return fields;
}

bool kvnCSVPointsImport::openFile()
{
  resetFieldTypes();
  file.setFileName(filePath);
  fileOpen = file.open(QIODevice::ReadOnly | QIODevice::Text);
  return fileOpen;
}

void kvnCSVPointsImport::closeFile()
{
  if (fileOpen)
    file.close();
  fileOpen = false;
}

// Three results need telling apart: false with tooLong clear is the end of the file, false with
// tooLong set is an overlong line, and true with no fields is a blank line.
bool kvnCSVPointsImport::readLine(QTextStream& in, QStringList& fields, bool& tooLong)
{
  fields.clear();
  tooLong = false;
  if (!fileOpen || in.atEnd())
    return false;
  // One character beyond the limit is requested, enough to tell an overlong line from one exactly
  // at the limit without loading all of it.
  QString line = in.readLine(kMaxLineChars + 1);
  ++m_lineNumber;
  if (line.size() > kMaxLineChars)
  {
    tooLong = true;
    return false;
  }
  // A byte order mark left in front of the first header field would keep "X" from matching.
  if (m_lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
    line.remove(0, 1);
  if (line.trimmed().isEmpty())
    return true;
  fields = splitLine(line, QLatin1Char(separator));
  return true;
}

double kvnCSVPointsImport::number(const QString& field, bool& ok) const
{
  // A comma left in a field is a decimal comma: with the comma separator it
  // can only have come from inside quotes.
  QString text = field.trimmed();
  // The swap comes before parsing, so a comma never acts as a thousands separator: "1,500" is 1.5,
  // and "1,234,5" becomes "1.234.5" and fails.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const double value = QLocale::c().toDouble(text, &ok);
  ok = ok && std::isfinite(value);
  return ok ? value : 0.0;
}

bool kvnCSVPointsImport::WICFileImport(OdDbDatabase* db)
{
  m_lastError.clear();
  m_skippedLines.clear();
  m_lineNumber = 0;
  const QString name = QFileInfo(filePath).fileName();
  // Closes the file and works out the closed flag again, so that after a failure it describes the
  // rows kept from earlier imports.
  auto fail = [&](const QString& reason) {
    m_lastError = tr("%1: %2").arg(name.isEmpty() ? filePath : name, reason);
    closeFile();
    detectPolygonClosed();
    return false;
  };
  if (filePath.isEmpty() || !openFile())
    return fail(tr("the file cannot be opened"));
  if (file.size() > kMaxFileBytes)
    return fail(tr("the file is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024)));
  QTextStream in(&file);
  in.setCodec("UTF-8");
  QStringList fields;
  bool tooLong = false;
  if (!readLine(in, fields, tooLong))
    return fail(tooLong ? tr("line 1 is longer than %1 characters").arg(kMaxLineChars) : tr("the file is empty"));
  if (fields.isEmpty())
    return fail(tr("the header line is empty"));
  // At most 31 fields pass, which keeps every index into columns inside its 32 entries.
  if (fields.size() >= kMaxColumns)
    return fail(tr("the header has %1 fields, at most %2 are read").arg(fields.size()).arg(kMaxColumns - 1));
  const OdDb::UnitsValue drawingUnits = kvnDrawingUnit(db);
  bool anyCoordinate = false;
  for (int i = 0; i < fields.size(); ++i)
  {
    Column& c = columns[i];
    c.type = getFieldType(fields.at(i));
    c.drawingUnit = fields.at(i).trimmed().size() == 1;
    c.unit = c.drawingUnit ? drawingUnits : getFieldUnit(fields.at(i));
    anyCoordinate = anyCoordinate || (c.type >= CSV_FIELD_X && c.type <= CSV_FIELD_Z);
  }
  if (!anyCoordinate)
    return fail(tr("no field of the header names a coordinate column"));
  const int headerFields = fields.size();
  int taken = 0, dataLines = 0;
  while (readLine(in, fields, tooLong))
  {
    if (fields.isEmpty())
      continue;
    ++dataLines;
    SCSVRowData row;
    QString refusal;
    const int n = std::min(int(fields.size()), headerFields);
    for (int j = 0; j < headerFields && refusal.isEmpty(); ++j)
    {
      const Column& c = columns[j];
      if (c.type == CSV_FIELD_NONE)
        continue;
      const bool coordinate = c.type <= CSV_FIELD_Z;
      if (j >= n)
      {
        if (coordinate)
          refusal = tr("column %1 is missing").arg(j + 1);
        continue;
      }
      bool ok = false;
      const double v = number(fields.at(j), ok);
      if (!ok && coordinate)
      {
        refusal = tr("\"%1\" in column %2 is not a number").arg(fields.at(j).left(40)).arg(j + 1);
        continue;
      }
      kvnFieldEntityUnitTransform units;
      units.initConvertFrom(db, c.unit);
      // Only coordinates are scaled. An angle is stored as read, and one that is not a number
      // arrives as 0.0 from number() without costing the row.
      const double d = coordinate ? units.convertDistance(v) : v;
      // Curves through farther points have lengths that are no numbers.
      if (coordinate && !(std::fabs(d) <= kOdDbMaxCoordinate))
      {
        refusal = tr("\"%1\" in column %2 is farther than %3 drawing units")
                      .arg(fields.at(j).left(40))
                      .arg(j + 1)
                      .arg(kOdDbMaxCoordinate);
        continue;
      }
      switch (c.type)
      {
      case CSV_FIELD_X: row.x = d; break;
      case CSV_FIELD_Y: row.y = d; break;
      case CSV_FIELD_Z: row.z = d; break;
      case CSV_FIELD_YAW: row.yaw = v; break;
      case CSV_FIELD_ROLL: row.roll = v; break;
      case CSV_FIELD_PITCH: row.pitch = v; break;
      default: break;
      }
    }
    if (!refusal.isEmpty())
    {
      m_skippedLines.append(tr("line %1: %2").arg(m_lineNumber).arg(refusal));
      continue;
    }
    rows.append(row);
    ++taken;
  }
  if (tooLong)
  {
    // An overlong line voids the whole import. The rows it added are cut off the end before fail()
    // runs, because fail() judges closedness by what remains.
    rows.resize(rows.size() - taken);
    return fail(tr("line %1 is longer than %2 characters").arg(m_lineNumber).arg(kMaxLineChars));
  }
  closeFile();
  detectPolygonClosed();
  if (dataLines == 0)
    return fail(tr("the file has no data line"));
  if (taken == 0)
    m_lastError = tr("%1: no row could be read").arg(name);
  return taken > 0;
}

void kvnCSVPointsImport::detectPolygonClosed()
{
  closed = false;
  if (rows.size() < 3)
    return;
  // First and last row count as one place within 0.001 drawing units, height included.
  const OdGeTol tol(0.001, 0.001);
  closed = pointOf(rows.first(), false).isEqualTo(pointOf(rows.last(), false), tol);
}

bool kvnCSVPointsImport::getRowAt(int index, SCSVRowData& row) const
{
  if (index < 0 || index >= nbRows())
    return false;
  row = rows[index];
  return true;
}

OdSmartPtr<kvnDbXSpline> kvnCSVPointsImport::createXSplineFromPoints(double minDistance, bool flatten)
{
  OdGePoint3dArray points;
  const bool every = std::fabs(minDistance) <= 1e-10;
  for (int i = 0; i < nbRows(); ++i)
  {
    const OdGePoint3d p = pointOf(rows[i], flatten);
    const bool last = i == nbRows() - 1;
    if (i == 0 || last || every)
      points.append(p);
    else
    {
      // The distance runs from the last point kept, not from the previous row, and ignores height.
      // With minDistance 1.5 and x at 0, 1, 2, 3, the row at 1 is dropped, 2 is kept, and 3 stays
      // only because it is the last.
      const OdGePoint3d& ref = points.last();
      if (std::hypot(p.x - ref.x, p.y - ref.y) > minDistance)
        points.append(p);
    }
  }
  if (points.size() < 2)
    return OdSmartPtr<kvnDbXSpline>();
  kvnPointModeArray modes;
  modes.resize(points.size(), kvnOdDbSplineStaticEx::Sharp);
  OdSmartPtr<kvnDbXSpline> spline = kvnDbXSpline::fromPassingPoints(points, modes);
  if (!spline.isNull())
    spline->recalcTangents(false);
  return spline;
}

opencascade::handle<Geom_BSplineCurve> kvnCSVPointsImport::CreateBSplineFromPointsArray(bool normalize)
{
  m_lastError.clear();
  const int n = nbRows();
  if (n < 2)
  {
    m_lastError = tr("A curve needs at least two points.");
    return nullptr;
  }
  std::vector<gp_Pnt> p(n);
  for (int i = 0; i < n; ++i)
    p[i] = gp_Pnt(rows[i].x, rows[i].y, rows[i].z);
  // Coincident neighbours have no direction to normalize and would give two equal knots, so they
  // are refused before any geometry is built. The message counts points from 1.
  for (int i = 1; i < n; ++i)
    if (p[i].Distance(p[i - 1]) <= 1e-12)
    {
      m_lastError = tr("Points %1 and %2 are at the same place.").arg(i).arg(i + 1);
      return nullptr;
    }
  try
  {
    // The n rows give n - 1 cubic pieces that share their end poles, so 3(n - 1) + 1 = 3n - 2
    // poles, with row i at index 3i.
    TColgp_Array1OfPnt poles(0, 3 * n - 3);
    TColStd_Array1OfReal weights(0, 3 * n - 3);
    TColStd_Array1OfReal knots(0, n - 1);
    TColStd_Array1OfInteger mults(0, n - 1);
    for (int i = 0; i < n; ++i)
      poles(3 * i) = p[i];
    for (int i = 0; i + 1 < n; ++i)
    {
      // Both inner poles lie on the chord, about a tenth of its length from either end, which
      // keeps the piece straight: from x = 0 to x = 10 the poles are at 0, 1, 9.1 and 10, as the
      // second step is taken back from the far end.
      const double d = p[i].Distance(p[i + 1]);
      const gp_Vec forward(p[i], p[i + 1]);
      poles(3 * i + 1) = p[i].Translated(forward.Normalized() * (d / 10.0));
      const gp_Vec back(p[i + 1], poles(3 * i + 1));
      poles(3 * i + 2) = p[i + 1].Translated(back.Normalized() * (d / 10.0));
    }
    for (int i = 0; i < 3 * n - 2; ++i)
      weights(i) = 1.0;
    knots(0) = 0.0;
    // The parameter is the chord length travelled: gaps of 10 and 30 give knots 0, 10, 40, or 0,
    // 0.25, 1 when normalized.
    for (int i = 1; i < n; ++i)
      knots(i) = knots(i - 1) + p[i].Distance(p[i - 1]);
    if (normalize)
    {
      const double total = knots(n - 1);
      for (int i = 0; i < n; ++i)
        knots(i) /= total;
    }
    // Multiplicity 3 at an inner knot makes a cubic pass through that row and allows a corner
    // there. The sum 4 + 4 + 3(n - 2) = 3n + 2 equals pole count plus degree plus one, which a
    // non-periodic B-spline requires.
    for (int i = 0; i < n; ++i)
      mults(i) = (i == 0 || i == n - 1) ? 4 : 3;
    return new Geom_BSplineCurve(poles, weights, knots, mults, 3, false, true);
  }
  catch (const Standard_Failure& e)
  {
    m_lastError = tr("The curve cannot be built: %1").arg(QString::fromUtf8(e.GetMessageString()));
    return nullptr;
  }
}
