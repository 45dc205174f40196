#ifndef OD_FILE_DEPENDENCY_MANAGER_H
#define OD_FILE_DEPENDENCY_MANAGER_H

// The external files a drawing depends on (fonts, images, references,
// materials' textures ...), one entry per feature and file name, each with a
// reference count. Every database has one manager (fileDependencyManager);
// entries live in memory only and are not filed with the drawing.
//
//   OdFileDependencyManagerPtr deps = pDb->fileDependencyManager();
//   OdUInt32 index = deps->createEntry(OD_T("Acad:Text"), OD_T("romans.shx"), true);
//   deps->iteratorInitialize();
//   for (OdUInt32 i = deps->iteratorNext(); i != 0; i = deps->iteratorNext())
//   {
//     OdFileDependencyInfo info;
//     if (deps->getEntry(i, info) == eOk) ...
//   }
//
// Indexes start at 1 and are never given again once their entry went, so a
// walk over the entries can jump.
//
// The drawing's own outside files are entries too, refreshed from the
// drawing at every iterationInitialize (one walk over its dictionaries,
// tables and blocks): raster image definitions ("kvn:Image"), external
// references ("kvn:XRef"), the texture maps of materials ("kvn:Texture"),
// the web files of lights ("kvn:WebLight", not affecting graphics) and the
// font files of text styles ("kvn:Font"); the reference count is the number
// of objects naming the file. An entry keeps its index while the drawing
// names its file; entries made with createEntry are kept as they are.
#include "OdDbDatabase.h"
#include "OdResult.h"
#include "OdString.h"

#include <map>

class OdFileDependencyInfo
{
public:
  OdString m_FileName;       // the name as the feature stores it
  OdString m_FoundPath;      // the folder where it was found; empty when not found
  OdString m_FullFileName;   // the full path of the file found; empty when not found
  OdString m_Fingerprint;    // file size and time stamp of the found file, as text
  OdString m_VersionGuid;
  OdString m_Feature;
  bool m_bIsModified = false;     // the file changed since the entry was last updated
  bool m_bAffectsGraphics = false;
  bool m_bValidated = false;      // the file was looked for on disk
  OdInt32 m_nTimeStamp = 0;       // seconds since 1970 of the found file
  OdInt32 m_nFileSize = 0;        // bytes, cut to 32 bits
  OdUInt32 m_nIndex = 0;
  OdUInt32 m_nReferenceCount = 0;
};

class OdFileDependencyManager : public OdRxObject
{
public:
  // The entry of the feature and file name (letter case ignored), with one
  // more reference unless noIncrement; a new entry when there is none. Its
  // index; 0 for an empty feature or file name.
  OdUInt32 createEntry(const OdString& feature, const OdString& fileName, bool affectsGraphics = false,
                       bool noIncrement = false);
  // One reference less; the entry goes at none or with forceRemove.
  OdResult eraseEntry(OdUInt32 index, bool forceRemove = false);
  OdResult eraseEntry(const OdString& feature, const OdString& fileName, bool forceRemove = false);
  // The entry; useCachedInfo false looks for its file again first.
  // eInvalidIndex when there is no entry of the index.
  OdResult getEntry(OdUInt32 index, OdFileDependencyInfo& info, bool useCachedInfo = false);
  OdResult getEntry(const OdString& feature, const OdString& fileName, OdFileDependencyInfo& info,
                    bool useCachedInfo = false);
  // Looks for the entry's file again and takes its size and time stamp.
  OdResult updateEntry(OdUInt32 index);
  // 0 when there is none.
  OdUInt32 findEntry(const OdString& feature, const OdString& fileName) const;
  OdUInt32 countEntries() const { return OdUInt32(m_entries.size()); }

  // A walk over the entries in index order: those of the feature (all for an
  // empty one), only modified ones, only those that affect graphics; with
  // walkXRefTree also the files of loaded external references' drawings
  // (each drawing once, found from its own folder).
  void iteratorInitialize(const OdString& feature = OdString(), bool modifiedOnly = false,
                          bool affectsGraphicsOnly = false, bool walkXRefTree = false);
  // The next index of the walk; 0 at its end.
  OdUInt32 iteratorNext();

  OdDbDatabase* database() const { return m_pDb; }
  void setDatabase(OdDbDatabase* pDb) { m_pDb = pDb; }

protected:
  OdFileDependencyManager() = default;

private:
  void validate(OdFileDependencyInfo& info) const;
  void refreshFromDrawing(bool walkXRefTree);
  bool isModified(const OdFileDependencyInfo& info) const;

  OdDbDatabase* m_pDb = nullptr;
  std::map<OdUInt32, OdFileDependencyInfo> m_entries;
  // The entries the drawing made, by feature and lower-case file name.
  std::map<std::pair<OdString, OdString>, OdUInt32> m_drawingEntries;
  std::map<OdUInt32, OdString> m_sources;  // the file of the reference's drawing that named them
  OdUInt32 m_nextIndex = 1;
  // The walk.
  OdString m_walkFeature;
  bool m_walkModified = false;
  bool m_walkGraphics = false;
  OdUInt32 m_walkLast = 0;
};

#endif
