#ifndef KVN_DRAWING_IMPORT_H
#define KVN_DRAWING_IMPORT_H

// Bringing a drawing from elsewhere into a project: read through a copy that
// gets a new identity (its images, textures and light profiles move to the
// project folders of that identity on the way) and the default template's
// visual styles. A failure prints its message to the reporter, writes it to
// the log, removes the copy this call made and throws kvnExImportDwg; the
// source is never touched.
#include "kvnResourceCopy.h"

#include "OdDbDatabase.h"

#include <QString>

class OdEdUserIO;
class QDataStream;

// Prints the message (reporter, then log as UTF-8 and "\n") and throws kvnExImportDwg.
[[noreturn]] void reportImportError(OdEdUserIO* reporter, const QString& message, QDataStream* log);

// The default web file is used by the identity renewal's resource moves; the
// default texture is not used.
OdDbDatabasePtr importDrawingCopy(OdEdUserIO* reporter, const QString& sourcePath, const QString& copyPath,
                                  const QString& defaultImage, const QString& defaultTexture,
                                  const QString& defaultWebFile, QDataStream* log);

// The visual styles of ":/default.dwt" (or <documents>/Templates/default.dwt)
// copied into the drawing by name.
void applyDefaultTemplateVisualStyles(OdDbDatabasePtr pDb);

// External-reference paths of a drawing written to another folder than the
// one it was copied from, made to point at the same files again.
void rebaseExternalReferencePaths(OdDbDatabasePtr pDb, const OdString& copiedFrom);
inline void relinkXrefPaths(OdDbDatabasePtr pDb, const OdString& copiedFrom)
{
  rebaseExternalReferencePaths(pDb, copiedFrom);
}
inline constexpr auto& repathExternalReferences = rebaseExternalReferencePaths;
inline constexpr auto& rebaseResourcePaths = rebaseExternalReferencePaths;

#endif
