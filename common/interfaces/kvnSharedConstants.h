#ifndef KVN_SHARED_CONSTANTS_H
#define KVN_SHARED_CONSTANTS_H

// Constants every library compiles in (target kvnSharedConstants): the
// extension of import-options files, the text of a value not given, the labels
// of the IFC unit, prefix, unit-name, currency and derived-unit enumerations
// and the linear precision formats. Each library holds its own copy, made
// when it is loaded (labels translated in the context "QObject" then) and
// never changed, so any thread reads them without a lock.
//
// The ordinal tables stand in the order of the items of their IFC 4.3
// enumeration (IfcUnitEnum, IfcSIPrefix, IfcSIUnitName); the currency rows in
// the order of their codes. Read them with tableLabel, which checks the row.
#include "OdString.h"

#include <QString>

#include <array>
#include <map>

#if defined(__GNUC__)
#define KVN_OWN_COPY __attribute__((visibility("hidden")))
#else
#define KVN_OWN_COPY
#endif

struct LinearPrecisionFormat
{
  OdString text;
  int precision;   // 0 to 8
  int unitsFormat; // LUNITS: 2 decimal, 3 engineering, 4 architectural, 5 fractional
};

extern KVN_OWN_COPY const QString importOptionsExtension;
extern KVN_OWN_COPY const OdString notAvailableText;
extern KVN_OWN_COPY const std::array<QString, 30> ifcUnitTypeLabels;
extern KVN_OWN_COPY const std::array<QString, 16> ifcSIPrefixLabels;
extern KVN_OWN_COPY const std::array<QString, 30> ifcSIUnitNameLabels;
extern KVN_OWN_COPY const std::array<QString, 83> ifcCurrencyLabels;
// Keyed by the item as the standard spells it ("MASSDENSITYUNIT"), exact case.
extern KVN_OWN_COPY const std::map<OdString, QString> ifcDerivedUnitTypeLabels;
// Nine rows per format in the order 2, 3, 4, 5, each precision 0 to 8.
extern KVN_OWN_COPY const std::array<LinearPrecisionFormat, 36> linearPrecisionFormats;

// The label of a row, empty for a row outside the table.
template <size_t N>
QString tableLabel(const std::array<QString, N>& table, int row)
{
  return row >= 0 && size_t(row) < N ? table.at(size_t(row)) : QString();
}

#endif
