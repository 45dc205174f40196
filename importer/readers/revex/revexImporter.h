#ifndef REVEX_IMPORTER_H
#define REVEX_IMPORTER_H

// The exchange package importer, service "kvn.kvnIRevitImporter": a zip of a
// model package geometry file ("*.bin" or "*.obj"), an XML materials file
// ("*.materials"), an optional XML lights file ("*.lights"), textures and
// photometric profiles. The package is unpacked with the shared extractor
// into a fresh folder of this import (removed on every way out); materials
// become drawing materials with their textures copied into the project, the
// geometry one block of meshes with the package's lights, placed once in
// model space. A package that cannot be read answers false with one warning.
#include "kvnImporterInterfaces.h"

#include <QDomElement>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

class IkvnPhysicsMaterialsModule;
class OdDbBlockTableRecord;

// Bounds of what one package may ask for.
constexpr qint64 kRevexMaxXmlBytes = 32 * 1024 * 1024;
constexpr int kRevexMaxWalkEntries = 100000;
// A package's texture search probes at most this many files as images, for
// at most this long; the textures not found by then are left out, with a warning.
constexpr int kRevexMaxTextureProbes = 5000;
constexpr qint64 kRevexMaxTextureSearchMs = 10000;
constexpr qint64 kRevexMaxProfileBytes = 4 * 1024 * 1024;

namespace kvn
{
class revexImporter : public QObject, public IkvnRevitImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnRevitImporter)

public:
  revexImporter() = default;
  bool import(const LoadingOptions& options, OdDbDatabase* pDb, OdDbObjectId& resultId) override;
  QString lastFailure() const override { return m_lastFailure; }
  // The material service to use in place of the registered one (null: the registered one).
  void setMaterialService(IkvnPhysicsMaterialsModule* service) { m_materials = service; }

  // The four texture paths of one material found through the folders (each
  // ending with "/") and copied into the project's Textures folder; a path
  // whose image is found nowhere becomes empty.
  void fixTexturesPath(const QStringList& folders, QString& diffuse, QString& normal, QString& bump,
                       QString& transparency);
  // The path to use: as given, in a folder by path or by name, or by one
  // bounded walk per folder; the given path (without "%%") when nothing is found.
  QString resolveTexturePath(const QStringList& folders, const QString& path);
  // The path becomes its copy in the project's Textures folder (the same
  // content reused, other content under a free name), empty when it names no image.
  void copyTextureToProject(QString& path);

private:
  void warn(const QString& text);
  // The steps of import: the materials, the lights and a light's profile.
  void importMaterials(const LoadingOptions& options, IkvnPhysicsMaterialsModule* materials, const QString& packagePath,
                       const QString& folder, const QString& materialFile, QMap<QString, OdDbObjectId>& materialIds,
                       QMap<QString, QString>& keyToMaterial);
  void importLights(const QString& lightFile, const QString& packagePath, const QString& folder,
                    OdSmartPtr<OdDbBlockTableRecord>& block);
  QString lightWebFile(const QString& profile, const QString& profileName, const QString& folder,
                       const QString& iesFolder);

  QString m_lastFailure;
  IkvnPhysicsMaterialsModule* m_materials = nullptr;
  OdDbDatabase* m_pDb = nullptr;
  // Where files only the package holds go without a project: beside the
  // destination drawing as "<drawing file name>_Resources"; empty without one.
  QString resourcesFolder() const;

  QString m_packageFolder;  // the extraction folder of the running import
  QString m_destination;    // the destination drawing of the running import
  // What the texture search of one import keeps: one walk per folder, one
  // probe per file and one answer per name, and what it has spent.
  struct TextureSearch
  {
    std::map<QString, QStringList> walks;  // folder -> its files
    std::map<QString, bool> images;        // file -> whether it reads as an image
    std::map<QString, QString> answers;    // the folders and the name -> the file found, empty for none
    int probes = 0;
    QElapsedTimer clock;
    bool stopped = false;
  };
  const QStringList& walk(const QString& folder);
  bool probeImage(const QString& file);
  TextureSearch m_search;
};

// A light profile: a text file below kRevexMaxProfileBytes with a "TILT=" line.
bool isPhotometricProfile(const QString& path);
// A file that Qt's image readers recognise by its content.
bool isImageFile(const QString& path);
} // namespace kvn

#endif
