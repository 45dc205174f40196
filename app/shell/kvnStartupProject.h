#ifndef KVN_STARTUP_PROJECT_H
#define KVN_STARTUP_PROJECT_H

// The start-up project of a run: a new project made on first use, and the
// working folder the run leaves behind at its end.
#include <QMap>
#include <QPair>
#include <QString>

class OdDbHostAppServices;

// "/project:" with a bare file name ending ".kvnPrj" (no folder part) names a
// project of the user's projects folder; when there is none of that name, the
// start-up makes it there.
bool kvnIsBareProjectName(const QString& value);
// documentsFolder + "/Projects/" + name.
QString kvnUserProjectFile(const QString& documentsFolder, const QString& name);

// Writes a new project file: a project archive holding one empty drawing in
// metres, "Models/model.dwg". An existing file is never replaced. False with a
// message when the drawing or the archive cannot be written.
bool kvnWriteNewProjectFile(const QString& projectFile, OdDbHostAppServices* services, QString* error);

// The working folder of the run's project. Taken once the project is open;
// at the end of the run, a folder whose files changed is packed into the
// project file first (the file is replaced only when the new one is complete),
// then the folder and its lock beside it are removed. Only a folder inside the
// temporary folder is ever removed, and never one that could not be packed.
class kvnProjectRunFolder
{
public:
  void take(const QString& workingFolder, const QString& projectFile);
  const QString& folder() const { return m_folder; }
  // True when the folder is gone (or there was none); a message otherwise.
  bool finish(QString* message = nullptr);

private:
  typedef QMap<QString, QPair<qint64, qint64>> Listing;
  static Listing listing(const QString& folder);

  QString m_folder;
  QString m_projectFile;
  Listing m_opened;
};

#endif
