#ifndef KVN_RESOURCE_COPY_H
#define KVN_RESOURCE_COPY_H

// Copies of a drawing's resources (raster images, material textures, light
// profiles) into the folders of a project, the drawing's references pointed
// at the copies. A copy never overwrites a file: a file of the same name and
// content is taken as the copy, one of other content gets a free name
// (uniqueFilePath). Copied files get mode 0644. Every message ends the
// operation through raiseResourceError. The log receives UTF-8 byte arrays
// (and the recovered names as texts) through QDataStream.
//
//   copyRasterImageResources(nullptr, pDb, drawingPath, missingPicture,
//                            "../Images/<identity>", projectImagesFolder, nullptr);
#include "OdDbDatabase.h"
#include "OdEdException.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QDataStream;

// The error of a resource copy.
class kvnExImportDwg : public OdEdException
{
public:
  explicit kvnExImportDwg(const OdString& description) : OdEdException(description) {}
};

// Receives the messages of the copy operations.
using kvnResourceReporter = std::function<void(const QString& message)>;

// One file copied into the folder (made when missing) by the rules above,
// under fileName (the source's own name when empty); fileName is then the
// name of the copy. False when nothing could be copied.
bool kvnCopyResourceInto(const QString& source, const QString& targetFolder, QString& fileName);
// Two files of the same bytes (or one file by two names).
bool kvnSameFileContent(const QString& a, const QString& b);

// Hands the message to the reporter and the log (UTF-8 and "\n"), then throws kvnExImportDwg.
[[noreturn]] void raiseResourceError(const QString& message, const kvnResourceReporter* reporter,
                                     QDataStream* log);

// The raster image definitions of the image dictionary ("ACAD_IMAGE_DICT",
// created when missing). A relative file is looked for beside the drawing,
// then in the project's "/Models" folder; a missing one keeps its name and
// size, the missing ones told once through the drawing's host services. Each
// definition copied gets the size in pixels of the picture it names.
// False at once without a database, drawing file or default image.
bool copyRasterImageResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                              const QString& defaultImage, const QString& relativePrefix,
                              const QString& targetFolder, QDataStream* log);

// The picture names of a drawing about to be written to target, a file outside
// the working folder (whose copies of pictures go when the program ends):
// a picture of the working folder is named by where it was brought in from
// (sourceOf) while that file is there as it was copied, else copied into
// "<target file name>_Resources" beside target; a relative name of another
// picture is made from target's folder. A name is relative where the picture
// lies below target's folder, absolute otherwise. Names stored relative are
// read from drawingPath's folder. What was renamed and copied, to take back
// when the write fails.
struct kvnPictureRenames
{
  std::vector<std::pair<OdDbObjectId, OdString>> before;  // each definition's name before
  QStringList copies;  // the files copied
  QString folder;      // the resource folder made, empty when none
  QStringList folders; // folders made inside it, innermost first
};
kvnPictureRenames kvnNamePicturesForFile(OdDbDatabase* pDb, const QString& drawingPath, const QString& target,
                                         const QString& workingFolder,
                                         const std::function<QString(const QString&)>& sourceOf);
// Every picture that is there named by its absolute path (a copy of the
// drawing written elsewhere still finds them).
kvnPictureRenames kvnNamePicturesAbsolutely(OdDbDatabase* pDb, const QString& drawingPath);
// The names as they were, the copies and the folder made removed.
void kvnTakeBackPictureNames(kvnPictureRenames& renames);

// The diffuse and opacity maps of every material: a missing file is
// recovered beside the drawing, in its "Textures" folder or by its name below
// the project root or the drawing's folder, else (placeholderRequired) the
// default image. A map whose copy fails keeps its path (the failure is
// logged); the walk still answers true. With a name prefix, the material
// module's files of each material are copied under its object reference (the
// XML file converted by "kvn.IPhysicsMaterials" when it is there) and a
// material "<prefix>_..." takes its object reference as name.
bool copyMaterialTextureResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb,
                                  const QString& drawingPath, const QString& defaultImage,
                                  const QString& relativePrefix, const QString& targetFolder,
                                  const QString& namePrefix, bool placeholderRequired, QDataStream* log);

// What relocateTextureFile fixes for every map of one drawing.
struct kvnTextureRelocation
{
  QString sourceDrawing;    // relative texture paths are looked up from its folder
  QString targetFolder;     // where the texture files are gathered (absolute)
  QString targetReference;  // the same folder as the materials refer to it
  OdDbDatabase* database = nullptr;  // its project Materials folder is searched
  bool usePlaceholder = false;
  QString placeholder;      // the image taken for a texture found nowhere
};

// Finds the file of one map (as stored, beside the source drawing, in its
// "Textures" folder, by name below the project root or the drawing's folder,
// then in the project's Materials folder and the material's own folder, else
// the placeholder), copies it into the target folder by the rules above and
// points the path at the copy. True when the texture is in the target
// folder; a copy that fails leaves the path as it was.
bool relocateTextureFile(QString& texturePath, const QString& materialTextureFolder,
                         const kvnTextureRelocation& relocation);

// The profile files of every web light of every block. A light without a
// web file, or with a missing one and no default, raises "IES default file
// not provided!".
bool copyLightWebFileResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                               const QString& defaultProfile, const QString& relativePrefix,
                               const QString& targetFolder, QDataStream* log);

// The names the drawing-import functions give these operations.
inline bool resetRasterImagePaths(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                                  const QString& defaultImage, const QString& relativePrefix,
                                  const QString& destFolder, QDataStream* log)
{
  return copyRasterImageResources(reporter, pDb, drawingPath, defaultImage, relativePrefix, destFolder, log);
}
inline bool resetMaterialTexturePaths(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb,
                                      const QString& drawingPath, const QString& defaultTexture,
                                      const QString& relativePrefix, const QString& destFolder,
                                      const QString& namePrefix, bool useDefault, QDataStream* log)
{
  return copyMaterialTextureResources(reporter, pDb, drawingPath, defaultTexture, relativePrefix, destFolder,
                                      namePrefix, useDefault, log);
}
inline bool resetIesLightPaths(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                               const QString& defaultWebFile, const QString& relativePrefix, const QString& destFolder,
                               QDataStream* log)
{
  return copyLightWebFileResources(reporter, pDb, drawingPath, defaultWebFile, relativePrefix, destFolder, log);
}

// The names the drawing copy of the exporters gives them, and those of the
// import module's export command.
inline constexpr auto& resetImagePaths = copyRasterImageResources;
inline constexpr auto& resetIesFilePaths = copyLightWebFileResources;
inline constexpr auto& resetImageDictionary = copyRasterImageResources;
inline constexpr auto& resetMaterialDictionary = copyMaterialTextureResources;
inline constexpr auto& resetIesFiles = copyLightWebFileResources;

// The names the block commands give them.
inline constexpr auto& relinkRasterImages = copyRasterImageResources;
inline constexpr auto& relinkMaterialTextures = copyMaterialTextureResources;
inline constexpr auto& relinkLightWebFiles = copyLightWebFileResources;

namespace kvn { namespace utilities { namespace import {
using ::kvnExImportDwg;
} } }

#endif
