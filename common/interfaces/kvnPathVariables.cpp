/*
 * Expands path variables by plain text replacement: the standard folders are looked up afresh on
 * each call, put in through a table, and followed by the project folder and a clean-up of the
 * separators. The clean-up comes last because the inserted folders can bring their own slashes.
 */
#include "kvnPathVariables.h"

#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString located(QStandardPaths::StandardLocation location)
{
  return QStandardPaths::locate(location, QString(), QStandardPaths::LocateDirectory);
}

QString publicRoot()
{
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without this check an empty location would give a bare application name, a path relative to
  // the working folder.
  if (data.isEmpty())
    return QString();
  // Unlike the folders from located(), this one ends without a slash, so the text after the
  // variable has to bring its own.
  return QDir::cleanPath(QDir(data).filePath(QCoreApplication::applicationName()));
}

} // namespace

QString kvnDocumentsDisplayName()
{
  const QString name = QStandardPaths::displayName(QStandardPaths::DocumentsLocation);
  return name.size() <= 1 ? QStringLiteral("/sdcard") : name;
}

QString kvnExpandPathVariables(const QString& text)
{
  QString result = text;
  const QString home = located(QStandardPaths::HomeLocation);
  const QString movies = located(QStandardPaths::MoviesLocation);
  const QString pictures = located(QStandardPaths::PicturesLocation);
  const QString downloads = located(QStandardPaths::DownloadLocation);
  const QString desktop = located(QStandardPaths::DesktopLocation);
  const QString publicFolder = publicRoot();
  // Stays empty along with its parent; otherwise the result would be "/Documents" at the file
  // system's root.
  const QString publicDocuments =
    publicFolder.isEmpty() ? QString() : publicFolder + QStringLiteral("/Documents");
  const struct
  {
    const char* name;
    // Refers to the locals above, so the table must not outlive them.
    const QString& value;
  } variables[] = {
    {"%UserProfile%", home},       {"%Public%", publicFolder},
    {"%Documents%", home},         {"%Video%", movies},
    {"%Pictures%", pictures},      {"%Movies%", movies},
    {"%Download%", downloads},     {"{UserProfile}", home},
    {"{User}", home},              {"{Public}", publicFolder},
    {"{PublicDocuments}", publicDocuments}, {"{Documents}", home},
    {"{Video}", movies},           {"{Pictures}", pictures},
    {"{Movies}", movies},          {"{Download}", downloads},
    {"{Desktop}", desktop},
  };
  // Each entry works on the result of the ones before it, so a folder inserted early is itself
  // searched for the later variables.
  for (const auto& v : variables)
    result.replace(QLatin1String(v.name), v.value, Qt::CaseInsensitive);

  // The project manager is asked only when the text needs it.
  if (result.contains(QLatin1String("{Project}")))
  {
    QString project;
    IkvnProjectManager* projects = getProjectManager();
    if (projects && projects->isProjectOpen())
      project = projects->projectPathForDrawing(0, nullptr, true);
    else
      // A path, not the documents display name: a name would make the path
      // relative to the working folder.
      project = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    result.replace(QLatin1String("{Project}"), project, Qt::CaseInsensitive);
  }

  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // With the home folder "/home/u/", "%Documents%/a" has become "/home/u//a" and ends as
  // "/home/u/a". The "//" of a URL would shrink as well, so the text has to be a path.
  result.replace(QLatin1String("//"), QLatin1String("/"));
  return result;
}
