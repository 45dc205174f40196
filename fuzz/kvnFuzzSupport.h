#ifndef KVN_FUZZ_SUPPORT_H
#define KVN_FUZZ_SUPPORT_H

// What the fuzz bodies share: the platform started once per process, a
// private folder for the files a body writes, the framing of a drawing and
// the sample drawing the seed corpus and some bodies start from.
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Starts Qt (offscreen), the run time, the database, the graphics system and
// the tables module on the first call; the host services every time.
OdDbHostAppServices* kvnFuzzPlatform();

// Writes bytes to name in the process's own temporary folder; the path.
QString kvnFuzzWrite(const QString& name, const QByteArray& bytes);
// The path of name in that folder.
QString kvnFuzzPath(const QString& name);

// The password every protected drawing of the corpus has.
inline const wchar_t* kvnFuzzPassword() { return L"Fuzz"; }

// The input with its length field, end marker and checksum made right, so
// that a mutation reaches the object readers instead of the checksum test.
QByteArray kvnFuzzFramedDrawing(const uint8_t* data, size_t size);

// A new metric drawing.
OdDbDatabasePtr kvnFuzzNewDrawing();
// Fills a drawing with one entity of each standard class (most with real
// geometry), a block with a nested reference and an attribute, dimensions,
// a pattern and a solid hatch, and a table.
void kvnFuzzFillSampleDrawing(OdDbDatabase* pDb);

// Draws every layout of the drawing through the bitmap device at 64 x 48 pixels.
void kvnFuzzDrawLayouts(OdDbDatabase* pDb);

// Reads a whole file (empty when it cannot be read).
QByteArray kvnFuzzReadFile(const QString& path);

#endif
