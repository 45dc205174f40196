/*
 * Maps content kinds to folders inside a project, in the content library and in the user's home,
 * and sets up the application folders from the seed. Paths that can be configured go through
 * setting(), which asks the IkvnAppSettings service and otherwise expands the built-in default.
 * The lookups only build paths; prepareUserFolders and copyFolder are what create folders and
 * files.
 */
#include "kvnProjectFolders.h"
#include "kvnSafeRemoval.h"

#include "IkvnAppSettings.h"
#include "kvnPathVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvnProjectFolders
{
namespace
{
// Indexed by kind, so the order is fixed and must agree with the range test in kindFolder. Entries
// start with a slash so they can be appended to a root.
const char* const kKindFolders[] = {"",     "/Models", "/Objects",   "/Images",    "/Textures", "/IES",
                                    "/Environments", "/Materials", "/MDL", "/IFC", "/Templates", "/RenderScenes"};

QString setting(const QString& key, const QString& fallback)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->settingWithPathVariables(key, fallback) : kvnExpandPathVariables(fallback);
}

QString applicationName()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->applicationName() : QCoreApplication::applicationName();
}
} // namespace

QString kindFolder(int kind)
{
  return kind >= 0 && kind <= 11 ? QString::fromLatin1(kKindFolders[kind]) : QString();
}

bool takesSubFolder(int kind)
{
  return (kind >= 3 && kind <= 8) || kind == 11;
}

// Keeps a name from adding or climbing levels when it is joined into a path. folderOutsideProjects
// relies on it: an application name of ".." would otherwise lead out of the home folder.
bool isPlainSegment(const QString& name)
{
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !QDir::isAbsolutePath(name);
}

const QStringList& fixedFolderNames()
{
  // The first eleven follow kinds 1 to 11 in order; ArtificialLights has no kind number. Built
  // once, so the returned reference stays valid.
  static const QStringList names = {
    QStringLiteral("Models"),       QStringLiteral("Objects"),   QStringLiteral("Images"),
    QStringLiteral("Textures"),     QStringLiteral("IES"),       QStringLiteral("Environments"),
    QStringLiteral("Materials"),    QStringLiteral("MDL"),       QStringLiteral("IFC"),
    QStringLiteral("Templates"),    QStringLiteral("RenderScenes"), QStringLiteral("ArtificialLights")};
  return names;
}

QString sharedContentSetting()
{
  return QStringLiteral("project_manager/vars/sharedContentFolder");
}

QString sharedContentFolder()
{
  const QString folder = QDir::cleanPath(setting(sharedContentSetting(), QStringLiteral("%Public%/content_library")));
  // A relative setting counts as no folder, unlike in contentLibraryRoot, which resolves it
  // against the current directory.
  return QDir::isAbsolutePath(folder) ? folder : QString();
}

QString contentLibraryRoot()
{
  const QString root = setting(QStringLiteral("Tavisto/Contents"),
                               QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library"));
  return root.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

QString templatesFolder()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString documents = app ? app->appDocumentsFolder() : QString();
  return QDir::cleanPath(setting(QStringLiteral("project_manager/vars/templatesFolder"),
                                 documents + QStringLiteral("/Templates")));
}

// Library names differ from project names: kind 3 is Images in a project but Backplates here, so
// root "/lib" gives "/lib/Backplates". Kinds 7 and 8 share Materials. Kind 10 ignores the root.
QString contentLibraryPathForKind(const QString& root, int kind)
{
  static const char* const kLibraryFolders[] = {"", "/Models", "/Objects", "/Backplates", "/Textures", "/IES",
                                                "/Environments", "/Materials", "/Materials"};
  if (kind == 10)
    return templatesFolder();
  if (kind >= 1 && kind <= 8)
    return root + QLatin1String(kLibraryFolders[kind]);
  return root;
}

// With home "/home/u" and application name "App", kind 13 gives "/home/u/App/Projects". The folder
// is not created here.
QString folderOutsideProjects(int kind)
{
  if (kind == 12)
    return sharedContentFolder();
  if (kind != 13 && kind != 14)
    return QString();
  const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
  const QString name = applicationName();
  if (homes.isEmpty() || !isPlainSegment(name))
    return QString();
  return homes.first() + QLatin1Char('/') + name + QLatin1Char('/') +
         (kind == 13 ? QStringLiteral("Projects") : QStringLiteral("Project Templates"));
}

QString seedFolder()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/InitRes");
}

// Can be run repeatedly: mkpath accepts folders that exist, and the copies keep files already
// there, so a user's changes survive. Without the settings service there is no documents folder
// and that half is skipped; an empty path would otherwise put "/Projects" at the file system root.
void prepareUserFolders(const QString& seed)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString config =
    app ? app->appConfigFolder() : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  const QString documents = app ? app->appDocumentsFolder() : QString();
  if (!config.isEmpty())
    QDir().mkpath(config);
  if (!documents.isEmpty())
  {
    QDir().mkpath(documents);
    QDir().mkpath(documents + QStringLiteral("/Projects"));
    QDir().mkpath(documents + QStringLiteral("/Project Templates"));
  }
  if (!config.isEmpty())
    copyFolder(seed + QStringLiteral("/AppData"), config, true);
  if (!documents.isEmpty())
    copyFolder(seed + QStringLiteral("/Documents"), documents, true);
}

// Sub-folders are copied before the files beside them. A source that is missing, a link or not a
// folder copies nothing and does not create the destination.
void copyFolder(const QString& source, const QString& destination, bool keepExisting)
{
  // Bounded, so a tree of folders made to be deep ends.
  struct Walk
  {
    bool keep;
    void copy(const QString& from, const QString& to, int depth) const
    {
      const QFileInfo info(from);
      // The top folder has depth 0, so levels 0 to 64 are copied and anything deeper is dropped
      // without a message.
      if (depth > 64 || info.isSymLink() || !info.isDir())
        return;
      QDir().mkpath(to);
      const QDir dir(from);
      for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!sub.isSymLink())
          copy(sub.filePath(), to + QLatin1Char('/') + sub.fileName(), depth + 1);
      for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
      {
        if (file.isSymLink())
          continue;
        const QString target = to + QLatin1Char('/') + file.fileName();
        // exists() follows links and is false for one whose target is gone, so the link test is
        // needed to notice that too.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        {
          if (keep)
            continue;
          // QFile::copy does not overwrite, so the old file or link has to go first.
          kvnRemoveFile(target);
        }
        QFile::copy(file.filePath(), target);
      }
    }
  };
  Walk{keepExisting}.copy(source, destination, 0);
}
} // namespace kvnProjectFolders
