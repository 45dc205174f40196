#ifndef KVN_DRAWING_COPY_H
#define KVN_DRAWING_COPY_H

// A saved drawing copied to another file and made self-contained there:
// its dynamic drawing-control dictionary dropped, external references
// pointed at their files from the new place, xBlocks replaced by their 2D
// CAD content, images, textures and light profiles copied into
// "<output file name>_Resources" beside it with paths relative to the copy.
// The drawing in memory is written to a temporary file and that is copied:
// the drawing's own file is never written. A ".dxf" copy is DXF for other
// programs: the objects of classes they do not know go as what they draw.
#include "kvnResourceCopy.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include <QString>

struct kvnDrawingCopyOptions
{
  Oda::FileShareMode shareMode = Oda::kShareDenyNo;  // the copy is read with it
  bool resourceParents = false;  // the resource folder made with missing parents
  bool overwrite = false;  // an existing output file is replaced (once the copy is complete)
};

// The copy at outputPath; false after a failure, whose text went to the
// reporter ("Input file not found!", "Output file already exists!", ...).
// A failure leaves the output location as it was: the output file is written
// only at the end, whole, and a resource folder this call made is removed.
// An existing output file is overwritten only when the options say so; an
// existing resource folder is reused.
bool copyDrawingWithResources(OdDbDatabasePtr database, const QString& outputPath, const kvnResourceReporter& reporter,
                              const kvnDrawingCopyOptions& options = kvnDrawingCopyOptions());

#endif
