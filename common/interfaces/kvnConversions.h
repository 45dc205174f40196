#ifndef KVN_CONVERSIONS_H
#define KVN_CONVERSIONS_H

// Texts and values between the drawing platform's types and Qt's, XML
// escaping and environment variables; no state, any thread. The application
// interface's operations of these names call them.
#include "OdString.h"
#include "OdVariant.h"

#include <QString>
#include <QVariant>

OdString kvnToOdString(const QString& text);
QString kvnToQString(const OdString& text);

// bool, int, long long, double, char (its Latin-1 code as an 8-bit integer),
// string, string list and lists by their first element. Kinds the platform's
// variant lacks take the nearest it has: unsigned 32-bit and both 64-bit
// kinds a 64-bit integer (bits kept); byte arrays, bool, unsigned and
// character lists an array of 32-bit integers; 64-bit lists an array of
// doubles. An empty list and any other type: an empty variant.
OdVariant kvnToOdVariant(const QVariant& value);
// An empty variant: a null pointer; strings: QString; bool; 8-bit: signed
// char; 16-bit: short; 32-bit: long; 64-bit: long long; double; arrays: the
// matching Qt list.
QVariant kvnToQVariant(const OdVariant& value);

// The five XML characters as entities and back ("&amp;" first and last).
QString kvnEscapeXmlText(const QString& text);
QString kvnUnescapeXmlText(const QString& text);

// Replaces "%NAME%" by the environment variable (empty when unset), all
// occurrences at once, from the start again, at most 32 rounds. Only names
// without blanks count, so a lone "%" or "50% to 70%" keeps its text.
QString& kvnExpandEnvironmentVariables(QString& text);

// The extensions of a file-dialog filter: the word after each "*." joined by
// the separator; only the first one with an empty separator.
QString kvnFilterExtensions(const QString& filter, const QString& separator);

// Names ending, in any case, in .png .jpg .jpeg .bmp .tif .tiff .tga or .hdr.
bool kvnIsImageFileName(const QString& fileName);

#endif
