#ifndef ODQ_PATTERN_FILES_H
#define ODQ_PATTERN_FILES_H

// The readers of linetype (".lin") and hatch pattern (".pat") files.
//
// Text: a byte-order mark chooses UTF-8, UTF-16 or UTF-32 (either order);
// without one the text is strict UTF-8, else Windows-1252. Every CR and LF
// ends a line; blank lines are dropped.
//
// Pattern file, line by line: "*NAME[,description]" starts a pattern (the
// name upper-cased); ";" starts a comment; "angle, x, y, dx, dy[, dash...]"
// is one line of the pattern being read (angle in degrees, lengths as
// written); anything else is ignored. Every header gets a pattern, empty
// when no line follows it, so names and patterns always pair by position.
#include "OdDbHatch.h"
#include "OdString.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>

const qint64 kOdqPatternFileMaxBytes = 16 * 1024 * 1024;
// Dashes beyond this many in one pattern line are dropped.
const int kOdqPatternMaxDashes = 256;

// The non-empty lines of a text; false when it holds fewer than 4 bytes.
bool odqDecodeTextLines(const QByteArray& bytes, QStringList& lines);
// The same for a file; false when it does not open or is larger than the cap.
bool readTextFileLines(const OdString& path, OdStringArray& lines);

// A header "*NAME,description": the description when wantDescription is set,
// else the name; both through the optional outputs.
OdString splitHeaderLine(const OdString& header, OdString* pName = nullptr, OdString* pDescription = nullptr,
                         bool wantDescription = false);

struct OdqPatternFile
{
  QStringList names;
  QStringList descriptions;
  QList<OdHatchPattern> patterns;
  // Why each pattern cannot be drawn (a number that is not finite, dashes
  // on lines no distance apart, too many dashes); empty when it can.
  QStringList faults;
  // Each header's name as written when no comma follows it; else empty.
  QStringList undescribed;
};
// True when at least one pattern header was read.
bool odqParsePatternFile(const QByteArray& bytes, OdqPatternFile& file);
bool readPatternFile(const QString& path, QStringList& names, QStringList& descriptions,
                     QList<OdHatchPattern>& patterns);
// The pattern of exactly that name; false when there is none, and false with
// a message when its header has no lines or it cannot be drawn.
bool readPatternByName(const QString& path, const QString& name, OdHatchPattern& pattern, QString* error = nullptr);
// The names, and as description of a header without one its name as written.
bool readPatternNames(const QString& path, QStringList& names, QStringList& descriptions);

class OdDbDatabase;
// A square picture of the drawing's active layout from above, zoomed to its
// extents, size by size pixels on a white background; an empty picture when
// the drawing's host services give no bitmap device or the image does not
// convert.
QPixmap renderDrawingImage(OdDbDatabase* pDb, int size);
// The preview picture of a pattern of a file: "<file>_[<name>]_<size>.jpg"
// beside the file, drawn once by hatching a square in a scratch drawing and
// loaded afterwards. Empty when no picture could be made or kept, and for a
// name that would take the file elsewhere ("/", "\", "..", control
// characters): no file is written for it.
QString patternPreviewImage(const QString& patternFile, const QString& patternName, int size);

#endif
