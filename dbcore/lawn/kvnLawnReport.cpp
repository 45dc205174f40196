#include "kvnLawnReport.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace {

OdString tr(const char* text)
{
  return OdString(QCoreApplication::translate("kvnDbLawn", text).toStdWString().c_str());
}

OdString formatted(const char* format, double value)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return OdString(buffer);
}

OdString intText(double value)
{
  return OdString(std::to_string(static_cast<long long>(value)).c_str());
}

typedef kvnFieldEntityUnitTransform Units;

} // namespace

LawnReport::LawnReport()
  : name(tr("Table name"))
{
  columns[0] = tr("Description");
  columns[1] = tr("Packaging");
  columns[2] = tr("Quantity");
  const char* labels[] = {"Rolls",     "Sticker Tapes", "Buckets Glue", "Pre-Glued Joint Tapes",
                          "Staple Packages", "Anti-Weed", "Sand Bags",    "Edging"};
  for (int i = 0; i < kvnDbLawn::kReportRows; ++i)
    rows[i].label = tr(labels[i]);
}

OdString PartIdGenerator::partId(unsigned key)
{
  auto found = m_codes.find(key);
  if (found != m_codes.end())
    return found->second;
  unsigned n = m_counter++;
  std::string code;
  do
  {
    code.insert(code.begin(), char('A' + n % 26));
    n /= 26;
  } while (n);
  OdString text(code.c_str());
  m_codes[key] = text;
  return text;
}

OdString formatDistance(OdDbDatabase* db, double x)
{
  double y = Units::fixDistance(db, x, Units::kDisplayCentimeters);
  // Less than half a display unit prints as 0, never as "-0".
  if (std::fabs(y) < 0.5)
    y = 0.0;
  if (Units::isDecimalUnit(db) || !db)
    return formatted("%.0f", y);
  return db->formatter().formatLinear(y);
}

void fillLawnReport(OdDbDatabase* db, const kvnDbLawn* lawn, LawnReport& report)
{
  const char* labels[] = {"Lawn Rolls",        "Joint tape packs", "Glue buckets", "Pre-glued Joint Tape",
                          "Staples per packs", "Anti-Weed",        "Infill packs", "Edgings"};
  for (int i = 0; i < kvnDbLawn::kReportRows; ++i)
  {
    report.rows[i] = LawnReport::Row();
    report.rows[i].label = tr(labels[i]);
    report.rows[i].shown = lawn->getAddInReport(i);
  }
  report.name = lawn->getName();
  report.rows[0].packaging[0] = lawn->getLength();
  report.rows[0].packaging[1] = lawn->getWidth();
  report.rows[0].quantity = lawn->getCountRolls();
  report.rows[1].packaging[0] = lawn->getTapeLengthPack();
  report.rows[1].quantity = lawn->getTapePiece();
  report.rows[2].packaging[0] = lawn->getGlueWeightPack();
  report.rows[2].quantity = lawn->getGluePiece();
  report.rows[3].packaging[0] = lawn->getPGJTapeLengthPack();
  report.rows[3].quantity = lawn->getPgjTapePiece();
  report.rows[4].packaging[0] = lawn->getStaplesPack();
  report.rows[4].quantity = lawn->getStaplePiece();
  report.rows[5].quantity = lawn->getAntiWeedArea();
  report.rows[6].packaging[0] = lawn->getSandPack();
  // The palette's count, through fixArea of the drawing.
  report.rows[6].quantity = lawn->getSandPiece();
  report.rows[7].quantity = lawn->getEdgingLength();
}

void buildRollRows(const kvnDbLawn* lawn, OdArray<LawnRollRow>& rows)
{
  const std::list<kvnDbLawn::Roll>& rolls = lawn->rolls();
  const double length = lawn->getLength();
  rows.clear();
  rows.resize(static_cast<unsigned>(rolls.size()));
  unsigned i = 0;
  for (const kvnDbLawn::Roll& roll : rolls)
  {
    LawnRollRow& row = rows[i++];
    for (const auto& piece : roll.pieces)
    {
      row.partIds.append(piece.first);
      row.partLengths.append(piece.second);
    }
    row.rest = length - roll.usedLength;
    row.usedPercent = length == 0.0 ? 0.0 : std::floor(roll.usedLength / length * 100.0 + 0.5);
  }
}

void buildReportRows(const LawnReport& report, OdDbDatabase* db, std::vector<std::vector<OdString>>& rows)
{
  rows.clear();
  rows.push_back({report.columns[0], report.columns[1], report.columns[2]});
  const OdString unit = Units::getDistanceSuffix(db, Units::kDisplayMeters);
  const OdString weight = Units::getWeightSuffix(db);
  auto length = [db](double l) {
    return Units::linearFormat(db, Units::fixDistance(db, l, Units::kDisplayMeters), 2);
  };
  for (int i = 0; i < kvnDbLawn::kReportRows; ++i)
  {
    const LawnReport::Row& r = report.rows[i];
    if (!r.shown)
      continue;
    OdString packaging, quantity;
    switch (i)
    {
    case 0:
      packaging = length(r.packaging[0]) + OD_T(" x ") + length(r.packaging[1]) + OD_T(" ") + unit;
      quantity = intText(r.quantity);
      break;
    case 1:
    case 3:
      packaging = length(r.packaging[0]) + OD_T(" ") + unit;
      quantity = intText(r.quantity);
      break;
    case 2:
      packaging = formatted("%.2f ", r.packaging[0]) + weight;
      quantity = intText(r.quantity);
      break;
    case 4:
      packaging = OdString(QCoreApplication::translate("kvnDbLawn", "%1 units")
                             .arg(static_cast<int>(r.packaging[0]))
                             .toStdWString()
                             .c_str());
      quantity = intText(r.quantity);
      break;
    case 5:
      packaging = Units::getAreaSuffix(db, true);
      quantity = formatted("%.2lf", Units::fixArea(db, r.quantity));
      break;
    case 6:
      packaging = formatted("%.2f", r.packaging[0]) + OD_T(" ") + weight;
      quantity = intText(r.quantity);
      break;
    default:
      packaging = unit;
      quantity = length(r.quantity);
      break;
    }
    rows.push_back({r.label, packaging, quantity});
  }
}
