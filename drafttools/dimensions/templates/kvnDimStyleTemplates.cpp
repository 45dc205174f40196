/*
 * Keeps drawing templates in one folder per unit code, fills those folders from built-in
 * resources, and saves the current drawing as a further template. Listing and resetting share one
 * routine that differs only in whether an existing default is replaced. The create command
 * proposes a name from the drawing's file name, lets the dialog clean it and make it unique, and
 * writes only after Apply. The new file is then read back as a second database, so that its
 * dimensions can be changed without touching the open drawing.
 */
#include "kvnDimStyleTemplates.h"
#include "kvnSafeRemoval.h"

#include "kvnDimensionStyleEditor.h"
#include "kvnOptionKeys.h"

#include "IkvnProjectManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdStreamBuf.h"
#include "IkvnDrawingUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <deque>
#include <unordered_set>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnDimStyleTemplates", text); }

const char* const kDefaultFile = "Default.dwt";

// Built once and used for both reporting and parsing the dialog's property; the two must agree, or
// an edited name would not be recognised.
const OdString& createTemplatePrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("DimCreateTemplateDialog_2022031245"));
  return prefix;
}

// The root already ends with a slash, so the code is appended directly:
// ".../DimensionStyleTemplates/" and 6 give ".../DimensionStyleTemplates/6".
QString unitFolder(const QString& root, int code) { return root + QString::number(code); }

// A copy of a built-in file, read-only as the resource is.
void copyBuiltIn(int code, const QString& target)
{
  // A unit without a built-in file gives an empty path and nothing happens. QFile::copy refuses an
  // existing target, so the permissions are only changed on a file that was just copied.
  const QString resource = builtInTemplate(code);
  if (!resource.isEmpty() && QFile::copy(resource, target))
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}

// A new unit folder gets its default; an existing one is left as it is.
void copyDefaultTemplate(const QString& root, int code)
{
  // mkdir returns false for a folder that is already there, so a folder the user made is not given
  // a default here; defaultTemplates adds it later.
  if (QDir(root).mkdir(QString::number(code)))
    copyBuiltIn(code, unitFolder(root, code) + QLatin1Char('/') + QLatin1String(kDefaultFile));
}

// Goes through the units file by file, unlike createTemplateFolders, which goes by folder. So a
// default that is missing from an existing folder is put back.
bool defaultTemplates(bool replace)
{
  const QString root = dimStyleTemplatesRoot();
  if (root.isEmpty())
    return true;
  // Without the root there is nothing to replace, so both modes reduce to creating the folders
  // with their defaults.
  if (!QDir(root).exists())
    return createTemplateFolders();
  const QString absolute = QDir(root).absolutePath();
  for (int code : defaultTemplateUnits())
  {
    const QString folder = absolute + QLatin1Char('/') + QString::number(code);
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + QLatin1String(kDefaultFile);
    if (replace && QFile::exists(file))
    {
      // The default was copied out read-only, so write permission is added before the removal.
      QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::Permissions(0x2222));
      kvnRemoveFile(file);
    }
    // Reached in both modes: for a file that was missing and for one just removed. A default still
    // in place is left as it is.
    if (!QFile::exists(file))
      copyBuiltIn(code, file);
  }
  return true;
}

bool sameText(const OdString& a, const OdString& b) { return a.toQString().compare(b.toQString(), Qt::CaseInsensitive) == 0; }

// Every dimension reachable from model space takes the Standard style without overrides.
void standardiseDimensions(OdDbDatabase* pDb)
{
  // Walks the block definitions breadth first, starting at model space and queueing the definition
  // behind each block reference, so dimensions nested in blocks are reached as well.
  const OdDbObjectId standardId = pDb->getDimStyleStandardId();
  OdDbDimStyleTableRecordPtr standard = standardId.safeOpenObject();
  std::deque<OdDbObjectId> queue{pDb->getModelSpaceId()};
  // Holds every definition ever queued. A block inserted twenty times is walked once, and
  // definitions that refer to each other cannot keep the loop going.
  std::unordered_set<OdDbObjectId> seen{pDb->getModelSpaceId()};
  while (!queue.empty())
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(queue.front().openObject().get());
    queue.pop_front();
    if (block.isNull())
      continue;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      if (entity.isNull())
        continue;
      // The raw pointer stays usable because entity holds the object for the whole pass.
      if (OdDbBlockReference* ref = OdDbBlockReference::cast(entity.get()).get())
      {
        const OdDbObjectId target = ref->blockTableRecord();
        if (!target.isNull() && seen.insert(target).second)
          queue.push_back(target);
      }
      else if (OdDbDimension* dim = OdDbDimension::cast(entity.get()).get())
      {
        // Entities are opened for reading and only dimensions are upgraded, since nothing else is
        // changed.
        dim->upgradeOpen();
        dim->setDimensionStyle(standardId);
        // Setting the style alone would leave the dimension's own overrides in force; copying the
        // Standard record's values over them removes the differences.
        dim->setDimstyleData(standard);
      }
    }
  }
}

// The built-in templates by unit code, in the order they are copied out.
struct BuiltInTemplate
{
  int unit;
  const char* name;
};
// The order here is the order defaultTemplateUnits returns. The names complete the resource paths,
// so they have to match the resource files.
const BuiltInTemplate kBuiltInTemplates[] = {{4, "Millimeters"}, {5, "Centimeters"}, {6, "Meters"},
                                             {1, "Inches"},      {2, "Feet"},        {10, "Yards"}};

} // namespace

QString dimStyleTemplatesRoot()
{
  const QString folder = kvnTemplatesFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/DimensionStyleTemplates/");
}

int templateUnitCode(OdDbDatabase* pDb)
{
  return int(kvnDrawingUnit(pDb));
}

// The list is built from the table on the first call and kept, so the returned reference stays
// valid.
const std::vector<int>& defaultTemplateUnits()
{
  static const std::vector<int> codes = [] {
    std::vector<int> units;
    for (const BuiltInTemplate& t : kBuiltInTemplates)
      units.push_back(t.unit);
    return units;
  }();
  return codes;
}

// Code 4 gives ":/resources/DimensionStyleTemplates/Default_Millimeters.dwt"; code 3 is not in the
// table and gives an empty string, which copyBuiltIn takes as nothing to copy.
QString builtInTemplate(int unitCode)
{
  for (const BuiltInTemplate& t : kBuiltInTemplates)
    if (t.unit == unitCode)
      return QStringLiteral(":/resources/DimensionStyleTemplates/Default_") + QLatin1String(t.name) +
             QStringLiteral(".dwt");
  return QString();
}

bool createTemplateFolders()
{
  const QString root = dimStyleTemplatesRoot();
  if (root.isEmpty())
    return true;
  // Only the root's own folder is made, never a missing templates folder.
  if (!QDir(root).exists() && !QDir().mkdir(root))
    return true;
  for (int code : defaultTemplateUnits())
    copyDefaultTemplate(root, code);
  return true;
}

bool ensureDefaultTemplates() { return defaultTemplates(false); }

bool resetDefaultTemplates() { return defaultTemplates(true); }

// The listing is unsorted, so a caller that needs a fixed order has to sort it. Subfolders are not
// returned.
QStringList templateFiles(const QString& folder)
{
  return QDir(folder).entryList({QStringLiteral("*.dwt")}, QDir::Files, QDir::Unsorted);
}

bool loadTemplateList(DimensionStyleEditor& editor)
{
  // A root that exists is topped up with missing defaults, otherwise it is created, so the unit's
  // folder is filled before it is listed below.
  const QString root = dimStyleTemplatesRoot();
  if (!root.isEmpty() && QDir(root).exists())
    ensureDefaultTemplates();
  else if (!createTemplateFolders())
    return false;
  if (root.isEmpty())
    return true;
  const QString folder = unitFolder(root, templateUnitCode(editor.m_database.get())) + QLatin1Char('/');
  for (const QString& file : templateFiles(folder))
  {
    // Takes off the four characters of ".dwt": "Garden.dwt" is listed as "Garden".
    const OdString name = OdString::fromQString(file.left(file.size() - 4));
    editor.m_templatePaths[name] = OdString::fromQString(folder + QLatin1Char('/') + file);
    editor.m_templateNames.push_back(name);
  }
  return true;
}

// The texts follow the table's own order, so a position in the text list corresponds to the same
// position in the table. They are appended to what the editor already holds.
void fillPreviewScales(DimensionStyleEditor& editor)
{
  editor.m_previewScales = previewScaleTable();
  for (const auto& entry : editor.m_previewScales)
    editor.m_previewScaleTexts.push_back(entry.first);
}

QString cleanTemplateName(const QString& name)
{
  // Characters are taken out before the ends are trimmed, because removing a separator can bring
  // dots to the front: "../../etc/passwd" becomes "....etcpasswd" and then "etcpasswd". Trimming
  // first would leave those inner dots at the start.
  QString clean;
  for (const QChar c : name)
  {
    // Format characters are invisible, so two names could look the same and still differ; they go
    // together with the control characters.
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        QStringLiteral("/\\:*?\"<>|").contains(c))
      continue;
    clean.append(c);
  }
  // No leading or trailing dots or blanks: never "..", a hidden file or a name the system trims.
  while (!clean.isEmpty() && (clean.front() == QLatin1Char('.') || clean.front().isSpace()))
    clean.remove(0, 1);
  while (!clean.isEmpty() && (clean.back() == QLatin1Char('.') || clean.back().isSpace()))
    clean.chop(1);
  return clean;
}

DimCreateTemplateDialog::DimCreateTemplateDialog(const OdString& name, std::shared_ptr<OdArray<OdString>> existingNames,
                                                 OdDbDatabase* pDb)
  : m_templateName(name), m_existingNames(std::move(existingNames)), m_database(pDb)
{
  // Cleaning comes before the uniqueness check, since cleaning can turn a free name into a taken
  // one. A name with nothing left falls back to a fixed one, which then also gets a number if it
  // is taken.
  m_templateName = OdString::fromQString(cleanTemplateName(m_templateName.toQString()));
  if (m_templateName.isEmpty())
    m_templateName = OdString::fromQString(tr("dim_style_template"));
  makeTemplateNameUnique();
}

DimCreateTemplateDialog::~DimCreateTemplateDialog() = default;

void DimCreateTemplateDialog::makeTemplateNameUnique()
{
  // Compares without case, so that two names never differ by case alone. Without a list no name
  // counts as taken.
  const auto taken = [this](const OdString& candidate) {
    if (!m_existingNames)
      return false;
    for (const OdString& existing : *m_existingNames)
      if (sameText(existing, candidate))
        return true;
    return false;
  };
  if (!taken(m_templateName))
    return;
  // The number is always added to the original name, so suffixes do not pile up: with "Plan" and
  // "plan_1" taken, "PLAN" tries "PLAN_1" and settles on "PLAN_2". The list is finite, so a free
  // number is found.
  for (int i = 1;; ++i)
  {
    const OdString candidate = m_templateName + OdString::fromQString(QStringLiteral("_%1").arg(i));
    if (!taken(candidate))
    {
      m_templateName = candidate;
      return;
    }
  }
}

bool DimCreateTemplateDialog::getPropertyValues(OdPropContext& root) const
{
  root.addProperty(utils::prop::makeLowercaseKey(createTemplatePrefix(), OD_T("template_name")), m_templateName,
                   OD_T("string"))
    .setVisibleName(OdString::fromQString(tr("Template name")));
  return true;
}

bool DimCreateTemplateDialog::setPropertyValue(const OdString& path, const OdString& value,
                                               OdPropSource::Action_t& action)
{
  const utils::prop::ParsedKey parsed = utils::prop::parsePropertyKey(createTemplatePrefix(), path);
  // iCompare gives 0 for equal keys. An empty value is ignored and leaves both name and action
  // unchanged.
  if (!parsed.key.iCompare(OD_T("template_name")) && !value.isEmpty())
  {
    // A name that cleans to nothing keeps the previous one.
    const QString clean = cleanTemplateName(value.toQString());
    if (!clean.isEmpty())
    {
      m_templateName = OdString::fromQString(clean);
      // The typed name may be taken too: with "plan_1" in the list, typing "plan_1" yields
      // "plan_1_1".
      makeTemplateNameUnique();
    }
    // Set for every non-empty value, also when the previous name was kept.
    action = 12;
  }
  return true;
}

void DialogApplyButtonAlgo::onButtonClicked(QDialogButtonBox::ButtonRole role)
{
  if (role == QDialogButtonBox::ApplyRole)
  {
    // A refused Apply returns before the flag is set and before the close, so the user can correct
    // the answer and click again.
    if (m_check && !m_check())
      return;
    m_applied = true;
  }
  if (m_dialog)
    m_dialog->close();
}

QString writeDrawingAsTemplate(OdDbDatabase* pDb, const QString& folder, const OdString& name)
{
  // A missing database, a folder that cannot be made and a name that cleans to nothing all end in
  // an empty path, before any file is written; a failed write throws instead.
  if (!pDb || !QDir().mkpath(folder))
    return QString();
  const QString clean = cleanTemplateName(name.toQString());
  if (clean.isEmpty())
    return QString();
  const QString path = folder + QLatin1Char('/') + clean + QStringLiteral(".dwt");
  // A copy of the drawing as it is in memory, through a stream, so that its
  // own file, name and modified state stay.
  {
    OdMemoryStreamPtr bytes = OdMemoryStream::createNew();
    pDb->writeFile(bytes.get(), OdDb::kDwg, OdDb::kDHL_CURRENT, false);
    // QSaveFile collects the data in a temporary file and puts it in place on commit, so a failed
    // or short write does not leave a partial template at path. The block ends before the file is
    // read back.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->length())) != qint64(bytes->length()) ||
        !file.commit())
      throw OdError_FileWriteError(OdString::fromQString(path));
  }
  OdDbDatabasePtr copy = pDb->appServices()->readFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo);
  // Works on the database just read from the template, so the open drawing keeps its dimension
  // styles and overrides. The result replaces the first version of the file.
  standardiseDimensions(copy);
  copy->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT, false);
  return path;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

using namespace kvn::drafttools::dimensions;

void _dimension_create_template_func(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (pDb.isNull())
    throw OdError(eNoDatabase);
  const QString root = dimStyleTemplatesRoot();
  const QString folder = root.isEmpty() ? QString() : root + QString::number(templateUnitCode(pDb));
  // Without a templates folder the command ends as cancelled. A unit folder made here has no
  // default yet; the next loadTemplateList adds it.
  if (folder.isEmpty() || !QDir().mkpath(folder))
    throw OdEdCancel();
  auto existing = std::make_shared<OdArray<OdString>>();
  for (const QString& file : templateFiles(folder))
    existing->push_back(OdString::fromQString(file.left(file.size() - 4)));
  // The proposal: the drawing's file name without its folder and suffix.
  const QString file = pDb->getFilename().toQString().replace(QLatin1Char('\\'), QLatin1Char('/'));
  const int slash = file.lastIndexOf(QLatin1Char('/')), dot = file.lastIndexOf(QLatin1Char('.'));
  // A dot counts as the start of a suffix only after the last slash. "C:/plans.v2/garden" has its
  // dot at 8 and its slash at 11, so the proposal is "garden"; "Garden.dwg" has no slash (-1) and
  // gives "Garden".
  const QString proposal = dot > slash ? file.mid(slash + 1, dot - slash - 1) : file.mid(slash + 1);
  DimCreateTemplateDialog dialog(OdString::fromQString(proposal), existing, pDb);
  // No check is passed, so Apply is always accepted; the dialog has already cleaned the name and
  // made it unique.
  auto buttons = std::make_shared<DialogApplyButtonAlgo>(&dialog);
  dialog.exec(OdString::fromQString(QCoreApplication::translate("kvnDimStyleTemplates",
                                                                "Create dimension style template model")),
              0x2200000, buttons);
  // Any other way of closing the dialog leaves the flag false, and nothing is written.
  if (!buttons->m_applied)
    return;
  writeDrawingAsTemplate(pDb, folder, dialog.m_templateName);
}

void _dimension_reset_templates_func(OdEdCommandContext* pCmdCtx)
{
  OdRxObjectPtr pDb = pCmdCtx->baseDatabase();
  OdEdUserIO* io = pCmdCtx->userIO();
  // The defaults are reset even without a user IO; only the message depends on it.
  if (resetDefaultTemplates() && io)
    io->putString(OdString::fromQString(QCoreApplication::translate("kvnDimStyleTemplates",
                                                                    "Dimension templates reset done.")));
}
