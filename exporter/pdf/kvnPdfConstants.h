#ifndef KVN_PDF_CONSTANTS_H
#define KVN_PDF_CONSTANTS_H

// Constant data of the PDF export: the standard paper formats, the settings
// key prefix and the producer text.
#include <QString>

#include <map>

// One paper size in one orientation.
struct PaperFormat
{
  QString group; // "ISO", "ANSI", "CAN" or "US"
  QString name;
  double widthMm;
  double heightMm;
  double widthInch;
  double heightInch;
};

// Keys 2 to 81: each even key a portrait row, the next odd key the same size
// in landscape. Read-only once the module is loaded.
extern const std::map<int, PaperFormat> paperFormats;

// The settings store's index of a paper format: 0 "Custom", i from 1 to 80
// the row with key i + 1.
inline int paperFormatKeyOfIndex(int index) { return index + 1; }

// Every PDF settings key is this prefix directly followed by the key's name.
extern const QString kPdfSettingsKeyPrefix;
// The producer of an exported PDF is this text, a blank and the year.
extern const QString kPdfProducerText;

#endif
