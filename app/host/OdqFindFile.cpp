// Finding files the platform asks for: the platform's own search first, then
// the current drawing's folder, the program folder, the module folders of the
// command line, font, pattern, linetype and plot style folders. In every
// folder only the file part of the name is looked up, so a search never
// leaves the folder it searches.
#include "OdqServices.h"

#include "IkvnAppProps.h"
#include "OdqServicesState.h"

#include "IkvnAppSettings.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "OdDbBaseDatabasePE.h"
#include "OdError.h"
#include "kvnPathVariables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QSettings>
#include <QStandardPaths>

using namespace OdqServicesState;

namespace {

// The suffixes tried for a name without one, by hint: the platform's, but
// modules are also found by their versioned and Windows names, and font map
// files only by the platform's own search.
QStringList hintSuffixes(int hint)
{
  switch (hint)
  {
  // The order counts: searchFolders tries the suffixes from left to right in a folder, so "x.tx"
  // is taken before a versioned name beside it.
  case OdDbBaseHostAppServices::kTXApplication:
    return {QStringLiteral(".tx"), moduleSuffix() + QStringLiteral(".tx"), moduleSuffix() + QStringLiteral(".dll"),
            QStringLiteral(".dll")};
  // With an empty list searchFolders looks for the exact name alone.
  case OdDbBaseHostAppServices::kFontMapFile:
    return {};
  default:
  {
    QStringList suffixes;
    for (const OdString& suffix : odDbFindFileSuffixes(static_cast<OdDbBaseHostAppServices::FindFileHint>(hint)))
      suffixes.append(suffix.toQString());
    return suffixes;
  }
  }
}

// The file part of a name; backslashes of names read from drawings count as
// folder separators.
QString filePartOf(const QString& name)
{
  QString normalised = name;
  normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Without a separator lastIndexOf gives -1 and the whole name is kept; a name ending in one
  // gives an empty part. "Fonts\arial.ttf" becomes "arial.ttf".
  return normalised.mid(normalised.lastIndexOf(QLatin1Char('/')) + 1);
}

// Compares whole segments, so "a\..\b.shx" counts and "a..b.shx" does not.
bool hasDotDotSegment(const QString& name)
{
  QString normalised = name;
  normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return normalised.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

// Module names: "x.dll", "x.so", "libx.so", "x.dylib" become "x." (hint 0
// becomes 7); "x_24.1_16" becomes "x_24.1_16.".
QString moduleSearchName(QString name, int& hint)
{
  if (hint != OdDbBaseHostAppServices::kDefault && hint != OdDbBaseHostAppServices::kTXApplication)
    return name;
  // A name that already carries the module suffix after its first character keeps its form here
  // and is handled below.
  if (name.indexOf(moduleSuffix()) < 1)
  {
    const QString lower = name.toLower();
    for (const QString& suffix : {QStringLiteral(".dll"), QStringLiteral(".dylib"), QStringLiteral(".so")})
    {
      const int at = lower.size() - suffix.size();
      if (at < 1 || !lower.endsWith(suffix))
        continue;
      // Keeps the dot, so "x.dll" with its ending at 1 becomes "x.". Names such as ".dll" alone
      // were passed over, as nothing would be left in front of the dot.
      name = name.left(at + 1);
      if (suffix != QLatin1String(".dll"))
      {
        QString normalised = name;
        normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const int slash = normalised.lastIndexOf(QLatin1Char('/'));
        // For a bare name both searches give -1, so the startsWith test decides: "libx." becomes
        // "x.", while "x." stays. In "/opt/libx." both give 4 and "lib" goes from position 5; in
        // "/lib/x." they give 0 and 4, and the folder name is left alone. The replacement of
        // backslashes keeps the length, so the position is valid in name too.
        if (normalised.lastIndexOf(QLatin1String("/lib")) == slash && normalised.mid(slash + 1).startsWith(QLatin1String("lib")))
          name.remove(slash + 1, 3);
      }
      // The changed hint goes back to the caller and makes suffixListOf return the module
      // suffixes.
      if (hint == OdDbBaseHostAppServices::kDefault)
        hint = OdDbBaseHostAppServices::kTXApplication;
      break;
    }
  }
  if (name.endsWith(moduleSuffix()))
  {
    // The closing dot protects the version number. Without it "x_24.1_16" would count as having
    // the suffix "1_16", and searchFolders would cut it at its last dot to "x_24". With the dot
    // the suffix is empty, the module suffixes apply and the base is the full "x_24.1_16".
    name += QLatin1Char('.');
    if (hint == OdDbBaseHostAppServices::kDefault)
      hint = OdDbBaseHostAppServices::kTXApplication;
  }
  return name;
}

QStringList suffixListOf(const QString& name, int hint)
{
  // A suffix in the name replaces those of the hint. It is lower-cased because findFileFolders
  // compares it with ".pat", ".lin", ".ctb" and ".stb", and so that "acad.PAT" is also tried as
  // "acad.pat".
  const QString suffix = QFileInfo(filePartOf(name)).suffix();
  if (!suffix.isEmpty())
    return {QLatin1Char('.') + suffix.toLower()};
  return hintSuffixes(hint);
}

// Goes folder by folder: the exact name, then the base with each suffix. An earlier folder
// therefore wins with a mere suffix match over a later one that has the exact name. The answer is
// an absolute path with native separators, or empty.
QString searchFolders(const QStringList& folders, const QString& name, const QStringList& suffixes)
{
  const QString filePart = filePartOf(name);
  if (filePart.isEmpty() || filePart == QLatin1String(".") || filePart == QLatin1String(".."))
    return QString();
  const int dot = filePart.lastIndexOf(QLatin1Char('.'));
  // The base ends at the last dot: "x." gives "x", to which ".tx" and the other module suffixes
  // are added.
  const QString base = dot >= 0 ? filePart.left(dot) : filePart;
  for (const QString& folder : folders)
  {
    // An empty path would make QDir search the current working directory.
    if (folder.isEmpty())
      continue;
    const QDir dir(folder);
    const QString candidate = dir.filePath(filePart);
    if (isFile(candidate))
      return QDir::toNativeSeparators(QFileInfo(candidate).absoluteFilePath());
    // A name such as ".pat" has no base, and the suffixes alone would be no file name.
    if (base.isEmpty())
      continue;
    for (const QString& suffix : suffixes)
    {
      const QString withSuffix = dir.filePath(base + suffix);
      if (isFile(withSuffix))
        return QDir::toNativeSeparators(QFileInfo(withSuffix).absoluteFilePath());
    }
  }
  return QString();
}

QStringList splitFolders(const QString& value)
{
  // Blank entries are dropped and the rest trimmed: "/a; ;/b " gives "/a" and "/b".
  QStringList folders;
  for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!part.trimmed().isEmpty())
      folders.append(part.trimmed());
  return folders;
}

QString expandPathVariables(const QString& text)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->expandPathVariables(text) : kvnExpandPathVariables(text);
}

// One key per family and style: a bold request never finds the italic face.
QString fontFaceKey(const QString& family, bool bold, bool italic)
{
  // Bold Arial gets "b-/arial", italic Arial "-i/arial". Lower case makes the family match
  // whatever its spelling in the drawing.
  return QLatin1String(bold ? "b" : "-") + QLatin1String(italic ? "i" : "-") + QLatin1Char('/') + family.toLower();
}

// The faces of one font folder and the time its top level last changed.
struct FontFolderFaces
{
  QDateTime changed;
  // From fontFaceKey to the native path of the font file.
  QHash<QString, QString> faces;
};

struct FontIndex
{
  QHash<QString, FontFolderFaces> folders;
  // Counts the folder scans, not the requests, so it shows whether the index was reused.
  int folderReads = 0;
};

FontIndex& fontIndex()
{
  static FontIndex index;
  return index;
}

// Font folders keep their files in sub-folders (Debian: one per package).
const QHash<QString, QString>& indexedFontFolder(const QString& folder)
{
  // Returned by reference, so it has to outlive the call. QRawFont needs a QGuiApplication;
  // without one no face is found this way.
  static const QHash<QString, QString> none;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || folder.isEmpty())
    return none;
  FontIndex& index = fontIndex();
  // The cleaned absolute path lets different spellings of a folder share one entry.
  const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  const QDateTime changed = QFileInfo(key).lastModified();
  FontFolderFaces& entry = index.folders[key];
  // A folder without a valid time, such as a missing one, does not count as unchanged and is
  // scanned again at each request.
  if (entry.changed.isValid() && entry.changed == changed)
    return entry.faces;
  entry.changed = changed;
  // Faces of files that are gone must not stay in the index.
  entry.faces.clear();
  ++index.folderReads;
  QDirIterator it(key, {QStringLiteral("*.ttf"), QStringLiteral("*.ttc"), QStringLiteral("*.otf"),
                        QStringLiteral("*.TTF"), QStringLiteral("*.TTC"), QStringLiteral("*.OTF")},
                  QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    // The size has no influence here; just family, weight and style are read.
    const QRawFont font(path, 12.0);
    if (!font.isValid())
      continue;
    const QStringList names = font.familyName().split(QStringLiteral(" & "), Qt::SkipEmptyParts);
    // A family name of the form "A & B" stands for several families, for which one weight and
    // style cannot be told apart. Both are then entered as plain faces, "--/a" and "--/b".
    const bool single = names.size() == 1;
    const bool bold = single && font.weight() >= QFont::Bold;
    const bool italic = single && font.style() != QFont::StyleNormal;
    for (const QString& name : names)
    {
      const QString faceKey = fontFaceKey(name, bold, italic);
      // The first file found for a face keeps it.
      if (!entry.faces.contains(faceKey))
        entry.faces.insert(faceKey, QDir::toNativeSeparators(path));
    }
  }
  return entry.faces;
}

} // namespace

QString OdqServicesState::findFontFace(const QStringList& folders, const QString& family, bool bold, bool italic)
{
  if (family.isEmpty())
    return QString();
  // Bold is held on to longer than italic. A request for bold upright tries "b-", "bi", "--" and
  // "-i" in this order, so a family with any face at all gives a file.
  const bool tries[4][2] = {{bold, italic}, {bold, !italic}, {!bold, italic}, {!bold, !italic}};
  // Copies share their data: later reads cannot move what is looked at here.
  QList<QHash<QString, QString>> indexes;
  for (const QString& folder : folders)
    indexes.append(indexedFontFolder(folder));
  // The exact style in any folder before a near one.
  for (const auto& t : tries)
    for (const QHash<QString, QString>& faces : indexes)
    {
      const QString path = faces.value(fontFaceKey(family, t[0], t[1]));
      if (!path.isEmpty())
        return path;
    }
  return QString();
}

int OdqServicesState::fontFolderReads() { return fontIndex().folderReads; }

QString OdqServicesState::searchModuleFile(const QStringList& folders, const QString& name)
{
  // The hint is a module's from the start, so a plain "x" gets the module suffixes as well.
  // "libx.so" is looked up as "x." and can be found as "x.tx" or "x.dll".
  int hint = OdDbBaseHostAppServices::kTXApplication;
  const QString searchName = moduleSearchName(name, hint);
  return searchFolders(folders, searchName, suffixListOf(searchName, hint));
}

// ---- findFile ------------------------------------------------------------------------

OdString OdqServices::findFile(const OdString& fileName, OdDbBaseDatabase* pDb, FindFileHint hintIn)
{
  if (fileName.isEmpty())
    return fileName;

  QString name = fileName.toQString();
  // The platform searches the name as given below each folder; a relative name
  // that climbs out of its folder is searched by its file part only.
  const bool climbs = !QDir::isAbsolutePath(name) && hasDotDotSegment(name);
  // "../../x.shx" is passed on as "x.shx". When the file part is itself empty or a dot name there
  // is nothing to look for, and the answer is empty.
  if (climbs)
  {
    const QString filePart = filePartOf(name);
    if (filePart.isEmpty() || filePart == QLatin1String(".") || filePart == QLatin1String(".."))
      return OdString();
  }
  const OdString platformName = climbs ? OdString::fromQString(filePartOf(name)) : fileName;
  // What the platform finds is final; the folders below are searched when it finds nothing.
  OdString found = ExHostAppServices::findFile(platformName, pDb, hintIn);
  if (!found.isEmpty())
    return found;

  // The platform was given the caller's hint and name; from here on both may change.
  // moduleSearchName has to run first, since suffixListOf depends on both: "x.so" with the default
  // hint becomes "x." with the module hint and thus four suffixes instead of ".so".
  int hint = hintIn;
  name = moduleSearchName(name, hint);
  const QStringList suffixes = suffixListOf(name, hint);
  const QStringList folders = findFileFolders(hint, suffixes, pDb);
  return OdString::fromQString(searchFolders(folders, name, suffixes));
}

// The order of the list is the order of precedence in searchFolders. Repeated or missing folders
// cost a lookup but do not change the result.
QStringList OdqServices::findFileFolders(int hint, const QStringList& suffixes, OdDbBaseDatabase* pDb) const
{
  QStringList folders;
  const QString drawingFolder = databaseFolder(pDb);
  if (!drawingFolder.isEmpty())
    folders.append(drawingFolder);
  if (!OdqServicesState::applicationFolder().isEmpty())
    folders.append(OdqServicesState::applicationFolder());
  if (hint != kTXApplication)
    folders += OdqServicesState::extraModuleFolders();
  if (hint == kTrueTypeFontFile)
  {
    OdStringArray fontFolders;
    const_cast<OdqServices*>(this)->getSystemFontFolders(fontFolders);
    for (const OdString& folder : fontFolders)
      if (!folder.isEmpty())
        folders.append(folder.toQString());
  }
  // The variable may name several folders separated by ";". The environment's ACAD is the default
  // value handed to appVariable.
  if (hint == kFontFile || hint == kCompiledShapeFile || hint == kTrueTypeFontFile || hint == kPatternFile)
    folders += splitFolders(appVariable(QStringLiteral("Vars/acad"), qEnvironmentVariable("ACAD")));
  // The profile folders of another CAD program ("ACAD", "AVEMAPS") exist only
  // in that program's registry; on this system the list of profiles is empty.

  if (hint == kDefault && (suffixes.contains(QStringLiteral(".ctb")) || suffixes.contains(QStringLiteral(".stb"))))
  {
    // A configured value takes the place of both the content library's and the user's plot style
    // folder. Without one the library's is used if it exists, else the user's if it exists, else
    // none is added.
    const QString configured =
      appVariable(QStringLiteral("Vars/ddplotstylepaths"), qEnvironmentVariable("DDPLOTSTYLEPATHS"));
    if (!configured.isEmpty())
      folders.append(configured);
    else
    {
      // The content library's tables, else the user's own.
      IkvnProjectManager* projects = getProjectManager();
      const QString root = projects ? projects->contentLibraryPathForKind(0) : QString();
      const QString library = root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("PlotStyles"));
      const QString plotStyles = userPlotStyleFolder();
      if (!library.isEmpty() && QFileInfo(library).isDir())
        folders.append(library);
      else if (QFileInfo(plotStyles).isDir())
        folders.append(plotStyles);
    }
  }
  // The template folders (the configured one, then the current project's)
  // close the search for patterns and linetypes; the converter has none.
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (app && app->isConverterProgram())
    return folders;
  // The suffix list decides, not the hint, so "ansi.pat" reaches the pattern templates under the
  // default hint too.
  const bool pattern = suffixes.contains(QStringLiteral(".pat"));
  const bool linetype = suffixes.contains(QStringLiteral(".lin"));
  if (pattern)
    folders.append(templatesFolder(QStringLiteral("Patterns")));
  if (linetype)
    folders.append(templatesFolder(QStringLiteral("Linetypes")));
  if (pattern || linetype)
    if (IkvnProjectManager* projects = getProjectManager())
      if (projects->isProjectReady()) {
        const QString projectTemplates = projects->projectPathForKind(10, QString(), true);
        // The configured template folder may be the project's own, which is then not listed again.
        if (!projectTemplates.isEmpty() && !folders.contains(projectTemplates))
          folders.append(projectTemplates);
      }
  return folders;
}

// Builds the path without creating the folder. findFileFolders uses it when it exists,
// validatorPlotStyleFolders creates it.
QString OdqServices::userPlotStyleFolder() const
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString documents = app ? app->appDocumentsFolder()
                                : kvnExpandPathVariables(QStringLiteral("%UserProfile%/") +
                                                         QCoreApplication::applicationName());
  return QDir(documents).filePath(QStringLiteral("PlotStyles"));
}

OdStringArray OdqServices::validatorPlotStyleFolders() const
{
  const QString configured =
    appVariable(QStringLiteral("Vars/ddplotstylepaths"), qEnvironmentVariable("DDPLOTSTYLEPATHS"));
  QStringList folders;
  // Tested as a whole first, so one folder whose path contains the list separator is not split.
  if (QFileInfo(configured).isDir())
    folders.append(configured);
  else if (!configured.isEmpty())
    folders = configured.split(QDir::listSeparator(), Qt::SkipEmptyParts);
  if (folders.isEmpty())
  {
    const QString own = userPlotStyleFolder();
    // When the folder cannot be created the list stays empty.
    if (QDir().mkpath(own))
      folders.append(own);
  }
  OdStringArray result;
  for (const QString& folder : folders)
    result.append(OdString::fromQString(folder));
  return result;
}

QString OdqServices::appVariable(const QString& key, const QString& defaultValue) const
{
  // Without the properties service the default stands, which for the callers here is the
  // environment variable's value.
  if (IkvnAppProps* props = kvnFindService<IkvnAppProps>())
    return props->stringValue(OdString::fromQString(key), OdString::fromQString(defaultValue)).toQString();
  return defaultValue;
}

QString OdqServices::templatesFolder(const QString& kind) const
{
  const QString fallback =
    QStringLiteral("%UserProfile%/") + QCoreApplication::applicationName() + QStringLiteral("/Templates/") + kind;
  // A configured folder replaces the whole fallback, the kind included, so patterns and linetypes
  // then share it. Variables are expanded last and may thus appear in the stored value as well.
  const QString value =
    m_settings ? m_settings->value(QStringLiteral("project_manager/vars/templatesFolder"), fallback).toString()
               : fallback;
  return expandPathVariables(value);
}

// The file being opened comes first, then the database's own file, then the file being read. The
// answer is empty when none has a name, which callers must test before they use it as a folder.
QString OdqServices::databaseFolder(OdDbBaseDatabase* pDb) const
{
  auto folderOf = [](const OdString& file) {
    return QDir::toNativeSeparators(QFileInfo(file.toQString()).absolutePath());
  };
  if (!openingFile().isEmpty())
    return folderOf(openingFile());
  if (pDb)
  {
    OdString name;
    if (IkvnConsole* console = kvnFindService<IkvnConsole>())
      name = console->databaseFilePath(pDb);
    // The console's path for the database has precedence; the database's own file name serves when
    // the console gives none.
    if (name.isEmpty())
    {
      if (OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(pDb))
        name = pe->getFilename(pDb);
      else if (OdDbDatabasePtr db = OdDbDatabase::cast(pDb))
        name = db->getFilename();
    }
    if (!name.isEmpty())
      return folderOf(name);
  }
  if (!readingFile().isEmpty())
    return folderOf(readingFile());
  return QString();
}

bool OdqServices::callWithCurrentFile(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                                      OdRxObject* source, const OdString& fileName, int flag)
{
  if (!target)
    return false;
  // The destructor puts the previous name back on every way out, an exception from target
  // included. A nested call thus returns to the outer call's file, not to an empty name.
  struct Restore
  {
    OdString kept;
    ~Restore() { openingFile() = kept; }
  } restore{openingFile()};
  openingFile() = fileName;
  // The ending goes to the shared name alone; target still receives fileName as given.
  // databaseFolder takes just the folder part, which the ending does not change.
  if (source && !OdDbDatabase::cast(source).isNull())
    openingFile() += OD_T(".dwg");
  return target(source, fileName, flag);
}

// ---- TrueType faces ----------------------------------------------------------------

bool OdqServices::ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName)
{
  if (ExHostAppServices::ttfFileNameByDescriptor(descriptor, fileName))
    return true;
  // A name left by the platform together with its refusal is handed on unchanged, and no further
  // search is made.
  if (!fileName.isEmpty())
    return false;

  OdDbBaseDatabase* pDb = nullptr;
  // databaseFolder prefers a database to the file being read. Passing the current drawing during a
  // read would look for fonts beside that drawing instead of beside the file being read.
  if (readingFile().isEmpty() && openingFile().isEmpty())
    if (IkvnConsole* console = kvnFindService<IkvnConsole>())
      pDb = console->currentDatabase();

  const QString file = descriptor.fileName().toQString();
  if (!file.isEmpty())
  {
    OdString found = findFile(descriptor.fileName(), pDb, kTrueTypeFontFile);
    if (!found.isEmpty())
    {
      fileName = found;
      return true;
    }
    QString compact = file;
    // "Times New.ttf" is tried again as "TimesNew.ttf"; a name without spaces is not searched
    // twice.
    compact.remove(QLatin1Char(' '));
    if (compact != file)
    {
      found = findFile(OdString::fromQString(compact), pDb, kTrueTypeFontFile);
      if (!found.isEmpty())
      {
        fileName = found;
        return true;
      }
    }
  }

  const QString typeface = descriptor.typeface().toQString();
  if (!typeface.isEmpty())
  {
    QStringList folders;
    OdStringArray fontFolders;
    getSystemFontFolders(fontFolders);
    for (const OdString& folder : fontFolders)
      if (!folder.isEmpty())
        folders.append(folder.toQString());
    // The drawing's folder comes last here, so for the same style a system font wins. An exact
    // style beside the drawing still beats a near one in the system folders, because findFontFace
    // goes through all folders for each style. The index also reads the sub-folders of this
    // folder.
    const QString drawingFolder = databaseFolder(pDb);
    if (!drawingFolder.isEmpty())
      folders.append(drawingFolder);
    const QString path = findFontFace(folders, typeface, descriptor.isBold(), descriptor.isItalic());
    if (!path.isEmpty())
    {
      fileName = OdString::fromQString(path);
      return true;
    }
  }
  return false;
}
