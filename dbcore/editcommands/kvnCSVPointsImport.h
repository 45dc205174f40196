#ifndef KVN_CSV_POINTS_IMPORT_H
#define KVN_CSV_POINTS_IMPORT_H

// A table of measured points from a delimited text file: one header line,
// then one line per point. Header fields name the column's kind by their first
// characters ("X", "Y:", "Z:", "Ya", "R", "P", case-sensitive) and its unit
// behind the last ':' ("mm", "cm", "m", "km", "in", "ft", "ya"; metres
// otherwise); a bare "X", "Y" or "Z" of any case is that coordinate in the
// drawing's own unit. Fields are split per RFC 4180 (double quotes around a
// field, "" inside one); a comma left in a field (inside quotes with the comma
// separator, anywhere with another) is a decimal comma. Numbers use the C locale.
//
// A row whose coordinate field is missing or not a finite number is refused
// and counted (skippedRows, with each line in skippedLines); blank lines are
// passed over. A file that cannot be opened, is empty, larger than
// kMaxFileBytes, has a line longer than kMaxLineChars, a header of 32 or more
// fields, or no data line gives false with lastError naming the file and the
// reason; rows already held stay.
//
//   kvnCSVPointsImport csv(path, ',');
//   if (csv.WICFileImport(pDb))
//     spline = csv.createXSplineFromPoints(0.0, false);
#include "kvnDbXSpline.h"

#include "OdArray.h"
#include "OdDb.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <Geom_BSplineCurve.hxx>
#include <Standard_Handle.hxx>

class OdDbDatabase;
class QTextStream;

struct SCSVRowData
{
  double x = 0.0, y = 0.0, z = 0.0;  // drawing units
  double yaw = 0.0, roll = 0.0, pitch = 0.0;  // as written
};

class kvnCSVPointsImport
{
public:
  enum CSV_FIELD_TYPE : OdInt32
  {
    CSV_FIELD_NONE = 0,
    CSV_FIELD_X = 1,
    CSV_FIELD_Y = 2,
    CSV_FIELD_Z = 3,
    CSV_FIELD_YAW = 4,
    CSV_FIELD_ROLL = 5,
    CSV_FIELD_PITCH = 6
  };
  static constexpr int kMaxColumns = 32;
  static constexpr int kMaxLineChars = 64 * 1024;
  static constexpr qint64 kMaxFileBytes = 64ll * 1024 * 1024;

  kvnCSVPointsImport(const QString& path, char separator);
  ~kvnCSVPointsImport();

  // Reads the whole file, appending to the rows held; true when a row was taken.
  bool WICFileImport(OdDbDatabase* db);
  // A spline through the rows (each point a sharp one); null for fewer than two points.
  OdSmartPtr<kvnDbXSpline> createXSplineFromPoints(double minDistance, bool flatten);
  // Straight cubic pieces through the rows; null, with lastError, for fewer
  // than two rows or two consecutive rows at one point.
  opencascade::handle<Geom_BSplineCurve> CreateBSplineFromPointsArray(bool normalize);

  bool getRowAt(int index, SCSVRowData& row) const;
  int nbRows() const { return int(rows.size()); }
  void clearRow() { rows.clear(); }
  bool Closed() const { return closed; }

  QString lastError() const { return m_lastError; }
  int skippedRows() const { return int(m_skippedLines.size()); }
  // "line N: reason" of every refused row of the last import.
  const QStringList& skippedLines() const { return m_skippedLines; }

  // The parts the reader uses, open for tests.
  static CSV_FIELD_TYPE getFieldType(const QString& header);
  static OdDb::UnitsValue getFieldUnit(const QString& header);
  // One line split at the separator, quotes per RFC 4180.
  static QStringList splitLine(const QString& line, QChar separator);

private:
  struct Column
  {
    CSV_FIELD_TYPE type = CSV_FIELD_NONE;
    OdDb::UnitsValue unit = OdDb::kUnitsMeters;
    bool drawingUnit = false;
  };
  bool openFile();
  // False at the end or on a line too long (lastError set).
  bool readLine(QTextStream& in, QStringList& fields, bool& tooLong);
  void closeFile();
  void resetFieldTypes();
  void detectPolygonClosed();
  double number(const QString& field, bool& ok) const;

  QString filePath;
  char separator;
  bool fileOpen = false;
  bool closed = false;
  QFile file;
  Column columns[kMaxColumns];
  OdArray<SCSVRowData> rows;
  QString m_lastError;
  QStringList m_skippedLines;
  int m_lineNumber = 0;
};

#endif
