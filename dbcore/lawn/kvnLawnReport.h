#ifndef KVN_LAWN_REPORT_H
#define KVN_LAWN_REPORT_H
// The lawn's report data: the material record, the rows of the rolls and
// report tables, the letter codes of cut pieces and the distance texts of
// the table cells.
#include "kvnDbLawn.h"

#include "OdArray.h"
#include "OdString.h"

#include <map>
#include <vector>

class OdDbDatabase;

struct LawnReport
{
  struct Row
  {
    OdString label;
    bool shown = false;
    double packaging[2] = {0.0, 0.0};
    double quantity = 0.0;
  };
  LawnReport();
  OdString name;
  OdString columns[3];
  Row rows[kvnDbLawn::kReportRows];
};

struct LawnRollRow
{
  double usedPercent = 0.0;
  double rest = 0.0;
  OdArray<OdString> partIds;
  OdArray<double> partLengths;
};

// Letter codes in base 26, "A" to "Z" as digits, in order of first request.
class PartIdGenerator
{
public:
  OdString partId(unsigned key);

private:
  unsigned m_counter = 0;
  std::map<unsigned, OdString> m_codes;
};

// The lawn must be open for read.
void fillLawnReport(OdDbDatabase* db, const kvnDbLawn* lawn, LawnReport& report);
void buildRollRows(const kvnDbLawn* lawn, OdArray<LawnRollRow>& rows);
// The column titles, then one row of three texts per shown report row.
void buildReportRows(const LawnReport& report, OdDbDatabase* db, std::vector<std::vector<OdString>>& rows);
// Centimetres without decimals in a metric drawing, the drawing's length
// text otherwise; never "-0".
OdString formatDistance(OdDbDatabase* db, double x);
// The two tables, not in the database; null when there is nothing to show.
OdSmartPtr<OdDbTable> buildRollsTable(OdDbDatabase* db, const OdGePoint3d& at, const OdString& title,
                                      const OdArray<LawnRollRow>& rows, const OdString& textStyle, double ts);
OdSmartPtr<OdDbTable> buildReportTable(OdDbDatabase* db, const OdGePoint3d& at, const LawnReport& report,
                                       const OdString& textStyle, double ts);

#endif
