// Edited rows of the render settings page stored as scene settings, sent to
// the viewer as a console command, or run as the image export.
#include "kvnRenderSettingsCatalogue.h"
#include "kvnSafeRemoval.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnKeepAwake.h"

#include "IkvnDocuments.h"
#include "kvnConversions.h"
#include "IkvnEngineRender.h"

#include "OdDbHostAppServices.h"
#include "OdString.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

namespace kvnRenderSettings {

namespace {

OdString od(const QString& text) { return OdString::fromQString(text); }

double toDouble(const QString& text) { return odStrToD(od(text).c_str()); }

// The index of a text in a row's enumeration, else the row's value for other texts.
int comboValue(const Row& row, const QString& text)
{
  // The lookup runs against the translated texts, because the edit delivers the entry as it was
  // displayed. A text that matches no entry gives the row's otherValue, which may itself lie
  // outside the enumeration.
  const int index = enumerationTexts(row).indexOf(text);
  return index >= 0 ? index : row.otherValue;
}

// Handles the edits that turn one text into one value for one key. The kinds that write several
// keys or need their own checks are dispatched in applyRenderSettingsValue and would get an
// invalid QVariant here.
QVariant converted(const Row& row, const QString& text)
{
  switch (row.edit)
  {
  case Edit::Double:
    return toDouble(text);
  case Edit::Int:
    // toInt accepts whole numbers only, so "12.7" gives 0 here, while IntFromDouble below parses
    // the fraction and cuts it to 12.
    return text.toInt(nullptr, 10);
  case Edit::IntFromDouble:
    return int(toDouble(text));
  case Edit::Bool:
    return text == QLatin1String("true");
  case Edit::BoolAsInt:
    // Only the exact text "true" counts as on; every other text, "True" included, stores 0.
    return text == QLatin1String("true") ? 1 : 0;
  case Edit::Combo:
  {
    const int value = comboValue(row, text);
    // Rows with codes store a text instead of the index, as Camera/BloomMethod does with BM_FFT
    // for "Convolution". The range check is needed because comboValue can return an otherValue
    // that is no position in the list, which stores an empty text.
    if (!row.codes.isEmpty())
      return value >= 0 && value < row.codes.size() ? row.codes.at(value) : QString();
    return value;
  }
  default:
    return QVariant();
  }
}

// Without a service the write is dropped. apply and save are handed on unchanged, so an edit that
// writes several keys can hold both back until its last one.
void store(IkvnEngineRender* service, const char* key, const QVariant& value, bool apply, bool save)
{
  if (service)
    service->setSceneSettings(QString::fromLatin1(key), value, apply, save);
}

const char* const kSunDate = "Sun/Environment/SunDateTime";

// A part of the sun date replaced; nothing stored when the result is no valid date-time.
void editDatePart(IkvnEngineRender* service, const Row& row, const QString& text)
{
  // With the current date and time as fallback, replacing a single part still leaves a complete
  // date to work on.
  const QDateTime stored =
      sceneSetting(service, QString::fromLatin1(kSunDate), QDateTime::currentDateTime()).toDateTime();
  bool ok = false;
  const int part = text.toInt(&ok, 10);
  QDate date = stored.date();
  QTime time = stored.time();
  switch (row.value)
  {
  case Value::Year:
    date = QDate(part, date.month(), date.day());
    break;
  case Value::Month:
    date = QDate(date.year(), part, date.day());
    break;
  case Value::Day:
    date = QDate(date.year(), date.month(), part);
    break;
  case Value::Hour:
    // Changing the hour or the minute keeps the stored seconds but sets the milliseconds to zero.
    time = QTime(part, time.minute(), time.second(), 0);
    break;
  case Value::Minute:
    time = QTime(time.hour(), part, time.second(), 0);
    break;
  default:
    return;
  }
  const QDateTime result(date, time);
  // The untouched parts are kept as they are, not adjusted: month 2 on 31 January asks for 31
  // February, which is invalid, so the stored date stays. The same happens when 29 February 2024
  // gets the year 2023.
  if (date.isValid() && time.isValid() && result.isValid())
    store(service, kSunDate, result, row.apply, row.save);
}

// Writes the preset and the six counts derived from it. For "High" q is 2, giving 2, 2, 16, 8, 12
// and 8. The factors have to agree with the defaults in the table, which follow the same preset.
// Only the last store passes apply and save, so it must remain last.
void editRtQuality(IkvnEngineRender* service, const Row& row, const QString& text)
{
  const int q = comboValue(row, text);
  store(service, "RenderSettings/RTQuality", q, false, false);
  store(service, "RenderSettings/RayTracingReflectionsMaxBounces", q, false, false);
  store(service, "RenderSettings/RayTracingGIMaxBounces", q, false, false);
  store(service, "RenderSettings/RayTracingGISamplesPerPixel", 8 * q, false, false);
  store(service, "RenderSettings/RayTracingAOSamplesPerPixel", 4 * q, false, false);
  store(service, "RenderSettings/RayTracingTranslucencyRefractionRays", 4 * q + 4, false, false);
  store(service, "RenderSettings/RayTracingTranslucencySamplesPerPixel", 4 * q, true, true);
}

void editFrameSize(IkvnEngineRender* service, const QString& text)
{
  const int index = frameSizePresets().indexOf(text);
  if (index < 0)
    return;  // no preset of that name: nothing to store
  int width = 0, height = 0;
  frameSizeFromIndex(index, width, height);
  // The keys come from the rows of the two size fields, so a preset and a typed size write the
  // same settings. Preset 1, for example, stores 720 and 486.
  store(service, row("ProdFrameWidth")->key, width, true, true);
  store(service, row("ProdFrameHeight")->key, height, true, true);
}

void sendConsoleCommand(const QString& text)
{
  // The command is dropped without a message unless there is a session with a sender whose server
  // runs and whose viewer has started.
  kvnDbUnrealRenderSession* session = kvnDbUnrealRenderSession::sessionForDatabase(nullptr);
  if (session && session->m_sender && session->m_sender->isServerRunning() && session->m_sender->isViewerStarted())
    session->m_sender->sendConsoleCommand(text);
}

// Restores the production state and ends the keep-awake request on every way out.
class ExportGuard
{
public:
  // The initializer reads the current level before the body raises it, so the destructor can put
  // back whatever was requested earlier.
  explicit ExportGuard(IkvnEngineRender* service) : m_service(service), m_awake(kvnKeepAwake::current())
  {
    kvnKeepAwake::request(kvnKeepAwake::kSystemAndDisplay);
  }
  ~ExportGuard()
  {
    // Until remember() has run, the flags hold only their initial values and must not be written
    // back as the production state.
    if (m_remember && m_service)
      m_service->setProductionMode(m_producing, m_animation, m_preview, m_pathTracer);
    kvnKeepAwake::request(m_awake);
  }
  // Has to run before the export changes the production mode, or the export's own state would be
  // restored. It uses m_service unchecked, so the caller must have ruled out null.
  void remember()
  {
    m_producing = m_service->isProducing(m_animation, m_preview, m_pathTracer);
    m_remember = true;
  }
  ExportGuard(const ExportGuard&) = delete;
  ExportGuard& operator=(const ExportGuard&) = delete;

private:
  IkvnEngineRender* m_service;
  kvnKeepAwake::Level m_awake;
  bool m_remember = false;
  bool m_producing = false, m_animation = false, m_preview = false, m_pathTracer = false;
};

// A name in the folder that no file has: "<base>-<n>.png".
QString freshPicturePath(const QFileInfo& chosen)
{
  const QString folder = chosen.absolutePath();
  // Takes the lowest free number. baseName() ends at the first dot, so "view.old.jpg" leads to
  // "view-1.png", then "view-2.png" if that one exists.
  for (int n = 1;; ++n)
  {
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("%1-%2.png").arg(chosen.baseName()).arg(n));
    if (!QFileInfo::exists(path))
      return path;
  }
}

// The viewer's picture saved under the chosen name; the picture goes only when that worked.
void convertPicture(const QString& picture, const QString& chosen)
{
  const QImage image(picture, "PNG");
  if (image.isNull())
  {
    qWarning().noquote() << QStringLiteral("The exported picture %1 could not be read.").arg(picture);
    return;
  }
  const QByteArray format = QFileInfo(chosen).suffix().toLower().toLatin1();
  // QSaveFile replaces the target only on commit(), so a failed conversion leaves an existing file
  // of the chosen name as it was.
  QSaveFile file(chosen);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format.isEmpty() ? "PNG" : format.constData()) ||
      !file.commit())
  {
    qWarning().noquote() << QStringLiteral("The picture could not be saved as %1; it stays in %2.").arg(chosen, picture);
    return;
  }
  kvnRemoveFile(picture);
}

} // namespace

int& conversionDelay()
{
  static int delay = 500;
  return delay;
}

void exportRenderImage(IkvnEngineRender* service)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* host = app ? app->hostAppServices() : nullptr;
  if (!app || !host || !service)
    return;
  const QString caption = QObject::tr("Export Image");
  const QString answer = kvnToQString(host->fileDialog(1, kvnToOdString(caption), OD_T("*.png"),
                                                       OD_T("renderImage.png"), OD_T("Png Image *.png|Jpeg Image *.jpg")));
  if (answer.isEmpty())
    return;
  const QFileInfo chosen(QDir::fromNativeSeparators(answer));
  const QString chosenPath = chosen.absoluteFilePath();

  // Created after the dialog, so a cancelled dialog changes neither the keep-awake level nor the
  // production mode.
  ExportGuard guard(service);
  const int width = sceneSetting(service, QStringLiteral("ImageProduction/ImageWidth"), 1920).toInt();
  const int height = sceneSetting(service, QStringLiteral("ImageProduction/ImageHeight"), 1080).toInt();
  // The image's own switch wins when stored; otherwise the viewer's integer setting decides, with
  // anything above 0 meaning on.
  const bool pathTracing =
      sceneSetting(service, QStringLiteral("ImageProduction/EnablePathTracing"),
                   sceneSetting(service, QStringLiteral("RenderSettings/EnablePathTracing"), 0).toInt() > 0)
          .toBool();
  guard.remember();
  service->setProductionMode(true, false, false, pathTracing);
  service->applyCurrentSceneSettings();

  // The viewer writes a PNG named after the chosen file; a chosen PNG is written in place.
  QString picture = QDir(chosen.absolutePath()).absoluteFilePath(chosen.baseName() + QStringLiteral(".png"));
  // Ignoring case matters for "View.PNG": the built name "View.png" would differ from it and start
  // a needless conversion. For "a.b.png" the base name is "a", so the picture goes to "a.png" and
  // is converted afterwards.
  if (chosen.fileName().compare(chosen.baseName() + QStringLiteral(".png"), Qt::CaseInsensitive) == 0)
    picture = chosenPath;
  if (picture == chosenPath)
    kvnRemoveFile(picture);  // the save dialog confirmed replacing it
  else if (QFileInfo::exists(picture))
    picture = freshPicturePath(chosen);  // another picture lies there: keep it

  if (!service->exportImage(picture, QSize(width, height), 100))
    return;
  if (!app->waitForFile(picture, 60000, true))
  {
    qWarning().noquote() << QStringLiteral("The viewer wrote no picture %1.").arg(picture);
    return;
  }
  if (picture == chosenPath)
    return;
  // The paths are captured by value because this function has returned, and the guard has restored
  // the production state, before the timer fires. Using the application as context drops the call
  // if that object is gone by then.
  QTimer::singleShot(conversionDelay(), QCoreApplication::instance(),
                     [picture, chosenPath]() { convertPicture(picture, chosenPath); });
}

bool applyRenderSettingsValue(IkvnEngineRender* service, const OdString& odPath, const OdString& odValue,
                              OdPropSource::Action_t& action, int& edits)
{
  action = OdPropSource::Action_t(0);
  const QString path = kvnToQString(odPath);
  const QString value = kvnToQString(odValue);
  const Row* edited = nullptr;
  // The first match is enough because no suffix in the table ends another one. A path that matches
  // no row is still answered with true.
  for (const Row& r : rows())
    if (r.edit != Edit::None && path.endsWith(r.suffix(), Qt::CaseSensitive))
    {
      edited = &r;
      break;
    }
  if (!edited)
    return true;
  const Row& r = *edited;
  if (r.rebuild)
    action = OdPropSource::Action_t(12);
  switch (r.edit)
  {
  // These three kinds return before the counter below, so they do not count as edits when the
  // panel decides whether to refresh.
  case Edit::Weather:
    return true;
  case Edit::ConsoleCommand:
    sendConsoleCommand(value);
    return true;
  case Edit::ExportImage:
    exportRenderImage(service);
    return true;
  default:
    break;
  }
  // Counted once per edit however many keys it writes: a quality preset stores seven settings and
  // adds one.
  ++edits;
  switch (r.edit)
  {
  case Edit::UiMode:
    // A text that is no mode has index -1, which the clamp turns into 0, "Simple".
    store(service, r.key, clampUiMode(uiModeTexts().indexOf(value)), r.apply, r.save);
    break;
  case Edit::FrameSize:
    editFrameSize(service, value);
    break;
  case Edit::RtQuality:
    editRtQuality(service, r, value);
    break;
  case Edit::DateTime:
  {
    // Text that does not parse as Qt::TextDate gives an invalid date-time, and the stored date is
    // kept.
    const QDateTime when = QDateTime::fromString(value, Qt::TextDate);
    if (when.isValid())
      store(service, r.key, when, r.apply, r.save);
    break;
  }
  case Edit::DatePart:
    editDatePart(service, r, value);
    break;
  default:
    store(service, r.key, converted(r, value), r.apply, r.save);
    break;
  }
  return true;
}

} // namespace kvnRenderSettings
