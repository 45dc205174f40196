#ifndef OD_DB_DXF_FILE_H
#define OD_DB_DXF_FILE_H

// DXF files, the drawing exchange format other programs read and write,
// beside the drawing format of OdDbDrawingFormat.h (which stays the
// system's own). Writing gives ASCII DXF; reading takes ASCII and binary.
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"

#include <functional>
#include <string>

namespace OdDbDxfFile
{
// How a file is written for its readers.
struct WriteOptions
{
  // Off (a saved drawing): an entity of a class other programs do not know
  // goes as itself with the proxy graphics of what it draws, and this
  // program reads it back as it was. On (an exported drawing): it goes as
  // what it draws alone, a block reference to a block of its own, which any
  // reader shows.
  bool drawnForOtherPrograms = false;
};

// The ASCII text of the whole drawing: HEADER, CLASSES, TABLES, BLOCKS,
// ENTITIES, OBJECTS, each object through its dxfOutFields, and the drawing's
// BMP preview as THUMBNAILIMAGE. Versions up to
// the 2004 generation are written as AC1015, later ones as AC1027.
void write(OdDbDatabase* pDb, std::string& out, OdDb::DwgVersion version,
           const WriteOptions& options = WriteOptions());
// The same text given to put in pieces, in order, as it was made: a file is
// written from them without a joined copy. What put throws ends the writing.
void write(OdDbDatabase* pDb, const std::function<void(const char*, size_t)>& put, OdDb::DwgVersion version,
           const WriteOptions& options = WriteOptions());

// Whether the bytes begin like a DXF file (binary sentinel, or a group code
// line "0" followed by "SECTION" or a comment).
bool looksLikeDxf(const OdUInt8* pData, size_t size);

// How the reading of a large file is shared among threads: its text is
// split into groups in parts of about textPart bytes, runs of at least
// entityRun plain entities are made on all threads, and its records are
// sorted into sections in parts of recordPart. The tests make them small,
// so that small files are read the way large ones are. plainInserts off
// reads the common block references the general way as well, as the tests
// compare them.
struct ReadParts
{
  size_t textPart = size_t(1) << 20;
  size_t entityRun = 4096;
  size_t recordPart = 65536;
  bool plainInserts = true;
  bool plainEntities = true;  // common circles, arcs, texts, polylines, points, solids, faces read directly
};

// Reads a whole DXF file into pDb, which must be empty; the database takes
// the drawing over only once all of it was read. A damaged file throws
// OdError(eInvalidDrawing) naming the line (ASCII) or the offset (binary).
void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
              const ReadParts& parts = ReadParts());

// The DXF record name of an object: its class' DXF name, else the class name
// without the platform prefix in capitals.
OdString recordNameOf(const OdDbObject* pObj);

// Whether the format knows the record name without a CLASSES entry.
bool isBuiltInRecord(const OdString& name);

// A class of the platform (some are registered under their DXF subclass
// name): other programs know it, so its objects are filed by their DXF
// fields alone, without this program's filed fields or proxy graphics.
bool isPlatformClass(const OdRxClass* pClass);
} // namespace OdDbDxfFile

#endif
