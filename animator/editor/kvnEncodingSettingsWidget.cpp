/*
 * Fills two modal dialogs around a kvnCameraCut: one edits the cut's output settings, the other
 * shows a summary and confirms a production. In the first, loadCut copies a cut into the controls
 * and writeToCut copies them back, while updateControls keeps the format and encoding lists in
 * step with the choices above them. The second works directly on a cut of the open animation:
 * edits of clip name and recording range go through writeCut, which ends in updateSummary, and
 * updateSummary decides whether Produce is enabled. The production folder and the remove-images
 * flag are kept in the application settings, not in the cut. The name tables and text helpers at
 * the top serve both dialogs.
 */
#include "kvnEncodingSettingsWidget.h"
#include "kvnAnimationEditing.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"
#include "OdDbViewTable.h"
#include "OdDbViewTableRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>

#include "kvnTypedFilePath.h"
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// The position in the table is the format number, because formatName indexes with it directly. A
// name inserted in the middle would shift the labels of those after it.
const char* const kFormatNames[] = {"Jpg", "Png", "Hdr", "Avi", "Mp4", "Mov", "Flv", "Mkv", "Jpeg Sequence",
                                    "Png Sequence"};
// Indexed by the encoding number, so the order has to follow the encoding constants of
// kvnCutOutput.
const char* const kEncodingNames[] = {"H264", "H265", "Mjpeg", "Uncompressed", "Flv", "Quicktime", "XVid"};
const char* const kQualityNames[] = {"Low", "Medium", "High", "Extreme"};

// N is deduced from the table, so the bounds check follows the table's length. With the four
// quality names, 3 gives "Extreme", while 4 or -1 gives a null string instead of reading outside
// the array.
template <int N>
QString nameOf(const char* const (&names)[N], int value)
{
  return value >= 0 && value < N ? QString::fromLatin1(names[value]) : QString();
}

// Null when the settings service is not found, so callers test the pointer before using it.
QSettings* appSettings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

QString expanded(const char* text)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->expandPathVariables(QString::fromLatin1(text)) : QString();
}

// The setting of the production folder, else the videos folder.
QString productionFolderSetting()
{
  QSettings* settings = appSettings();
  const QString key = QString::fromLatin1(kvnCameraCut::kProductionPathKey);
  // The key's presence decides, not its content: a stored value is returned even when it is an
  // empty string, and the videos folder is used just when nothing was ever stored.
  if (settings && settings->contains(key))
    return settings->value(key).toString();
  return expanded("{Video}");
}

// Without a settings service the value is dropped silently.
void storeSetting(const char* key, const QVariant& value)
{
  if (QSettings* settings = appSettings())
    settings->setValue(QString::fromLatin1(key), value);
}

// Returns the row so that the caller can append more to it, such as the folder button or the width
// and height boxes. The new label and the control get their parent widget from the layout, so
// nothing has to be deleted by hand.
QHBoxLayout* labelledRow(QBoxLayout* parent, const QString& label, QWidget* control)
{
  QHBoxLayout* row = new QHBoxLayout;
  row->addWidget(new QLabel(label));
  if (control)
    row->addWidget(control);
  parent->addLayout(row);
  return row;
}

// The result is a raw pointer that holds no reference, so it is good only as long as something
// else keeps the database alive. Null without a console or when its current database is not an
// OdDbDatabase.
OdDbDatabase* consoleDatabase()
{
  IkvnConsole* console = getConsole();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}

// The drawing of the cut's camera view, else the console's current one.
OdDbDatabase* cameraViewDatabase(const kvnCameraCut& cut)
{
  if (!cut.cameraViewId.isNull() && cut.cameraViewId.database())
    return cut.cameraViewId.database();
  return consoleDatabase();
}

// The part before the first space: "1920x1080 HD" gives "1920x1080", which loadCut compares with
// the cut's size.
QString frameSizeText(const QString& text) { return text.section(QLatin1Char(' '), 0, 0); }
} // namespace

QString formatName(int format) { return nameOf(kFormatNames, format); }
QString encodingName(int encoding) { return nameOf(kEncodingNames, encoding); }
QString qualityName(int quality) { return nameOf(kQualityNames, quality); }

// The first encoding listed becomes the default, since the emptied combo box selects the first
// item added to it. Image formats and sequences get an empty list, for which writeToCut stores
// encoding 0.
QList<int> encodingsOfFormat(int format)
{
  using namespace kvnCutOutput;
  switch (format)
  {
  case Avi: return {H264, H265, Mjpeg, XVid, Uncompressed};
  case Mp4: return {H264, H265};
  case Mov: return {Quicktime};
  case Flv: return {FlvCodec};
  case Mkv: return {H264, H265};
  default: return {};
  }
}

// Builds the line piece by piece. A 1920x1080 Mp4 cut at 23.976 fps with H264 and high quality
// gives "1920x1080 Mp4 23.976fps H264 High Quality"; a Jpg cut of that size gives "1920x1080 Jpg
// High Quality".
QString outputSettingsSummary(const kvnCameraCut& cut)
{
  QString text = QStringLiteral("%1x%2 %3 ").arg(cut.imageWidth).arg(cut.imageHeight).arg(formatName(cut.outputFormat));
  // A range test, so it relies on the single image formats being numbered consecutively from Jpg
  // to Hdr.
  const bool single = cut.outputFormat >= kvnCutOutput::Jpg && cut.outputFormat <= kvnCutOutput::Hdr;
  const bool sequence = cut.outputFormat == kvnCutOutput::JpegSequence || cut.outputFormat == kvnCutOutput::PngSequence;
  if (!single)
  {
    text += QString::number(cut.fps, 'g', 6) + QStringLiteral("fps ");
    // A sequence has a frame rate but no video encoding, so just the rate is shown for it.
    if (!sequence)
      text += encodingName(cut.encoding) + QLatin1Char(' ');
  }
  return text + qualityName(cut.quality) + QLatin1Char(' ') +
         kvnConfirmStartProductionWidget::tr("Quality");
}

// ---------------------------------------------------------------------------

kvnEncodingSettingsWidget::kvnEncodingSettingsWidget(QWidget* parent) : QDialog(parent)
{
  m_cameraView = new QComboBox;
  m_clipName = new QLineEdit;
  m_outputType = new QComboBox;
  m_outputType->addItems({tr("Image"), tr("Videoclip")});
  m_outputFormat = new QComboBox;
  m_encoding = new QComboBox;
  m_quality = new QComboBox;
  for (int q = 0; q < 4; ++q)
    m_quality->addItem(qualityName(q), q);
  // Uses the quality value as an index, which works because the loop above adds the items in the
  // order of their values.
  m_quality->setCurrentIndex(kvnCutOutput::High);
  m_frameSize = new QComboBox;
  // An entry must begin with width, "x" and height followed by a space: loadCut and writeToCut
  // take the size from this text, translated or not.
  m_frameSize->addItems({tr("720x480 NTSC DV"), tr("720x486 NTSC"), tr("720x576 PAL"), tr("1280x720 HD 720P"),
                         tr("1280x1080 HD 1280P"), tr("1920x1080 HD"), tr("3840x2160 4K Ultra HD"),
                         tr("7680x4320 8K Ultra HD")});
  m_frameRate = new QComboBox;
  const double rates[] = {5, 10, 15, 23.976, 24, 30};
  // Must list the same rates in the same order as the numbers above: writeToCut parses the text,
  // while loadCut looks up the number.
  const char* const rateTexts[] = {"5", "10", "15", "23.976", "24", "30"};
  for (int i = 0; i < 6; ++i)
    m_frameRate->addItem(tr(rateTexts[i]), rates[i]);
  m_width = new QSpinBox;
  m_height = new QSpinBox;
  // The boxes clamp to this range, so a loaded cut 16 pixels wide shows 32. The upper bound is the
  // width of the largest preset.
  for (QSpinBox* box : {m_width, m_height})
    box->setRange(32, 7680);
  m_customSize = new QCheckBox(tr("Custom Size"));
  m_maxSamples = new QSpinBox;
  m_maxSamples->setRange(1, 25000);
  m_pathTracing = new QCheckBox(tr("UE PathTracing Production"));
  m_folder = new QLineEdit(productionFolderSetting());
  m_folder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QPushButton* folderButton = new QPushButton(QStringLiteral("..."));
  folderButton->setMaximumWidth(30);
  folderButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  folderButton->setFocusPolicy(Qt::NoFocus);
  folderButton->setFocusProxy(m_folder);

  const std::pair<QWidget*, const char*> names[] = {
    {m_cameraView, "cameraView"}, {m_clipName, "clipName"},     {m_folder, "folder"},
    {m_outputType, "outputType"}, {m_outputFormat, "outputFormat"}, {m_encoding, "encoding"},
    {m_quality, "quality"},       {m_frameSize, "frameSize"},   {m_frameRate, "frameRate"},
    {m_width, "width"},           {m_height, "height"},         {m_customSize, "customSize"},
    {m_maxSamples, "maxSamples"}, {m_pathTracing, "pathTracing"}, {folderButton, "folderButton"}};
  for (const auto& named : names)
    named.first->setObjectName(QString::fromLatin1(named.second));

  QVBoxLayout* layout = new QVBoxLayout(this);
  labelledRow(layout, tr("Camera View"), m_cameraView);
  labelledRow(layout, tr("Scene Clip Name"), m_clipName);
  labelledRow(layout, tr("Destination Folder"), m_folder)->addWidget(folderButton);
  labelledRow(layout, tr("Output Type"), m_outputType);
  labelledRow(layout, tr("Output Format"), m_outputFormat);
  labelledRow(layout, tr("Encoding"), m_encoding);
  labelledRow(layout, tr("Quality"), m_quality);
  labelledRow(layout, tr("FPS"), m_frameRate);
  labelledRow(layout, tr("Max Samples"), m_maxSamples);
  layout->addWidget(m_pathTracing);
  layout->addWidget(m_customSize);
  QHBoxLayout* sizeRow = labelledRow(layout, tr("Frame Size"), m_frameSize);
  sizeRow->addWidget(m_width);
  sizeRow->addWidget(m_height);
  QHBoxLayout* buttons = new QHBoxLayout;
  QPushButton* ok = new QPushButton(tr("Ok"));
  QPushButton* cancel = new QPushButton(tr("Cancel"));
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(folderButton, &QPushButton::clicked, this, &kvnEncodingSettingsWidget::chooseFolder);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // This signal comes from a user's click and not from setChecked, which is why loadCut calls
  // updateControls itself after setting the box.
  connect(m_customSize, &QCheckBox::clicked, this, &kvnEncodingSettingsWidget::updateControls, Qt::DirectConnection);
  connect(m_outputType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &kvnEncodingSettingsWidget::updateControls);
  // A change of format refills the encodings at once, and loadCut depends on that when it selects
  // the encoding right after the format.
  connect(m_outputFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &kvnEncodingSettingsWidget::updateControls);
  setWindowTitle(tr("Output Format Options"));
  setModal(true);
  // Both lists are still empty here, so this first call fills them.
  updateControls();
}

kvnEncodingSettingsWidget::~kvnEncodingSettingsWidget() = default;

// Runs after a change of output type, format or custom size, and rebuilds a list only if it no
// longer fits. A click on the custom size box therefore leaves the chosen format and encoding
// alone.
void kvnEncodingSettingsWidget::updateControls()
{
  const bool custom = m_customSize->isChecked();
  m_width->setVisible(custom);
  m_height->setVisible(custom);
  m_frameSize->setVisible(!custom);

  const bool image = m_outputType->currentIndex() == 0;
  // The combo box remembers in this property which kind of output its list was built for. An
  // invalid value means it was never built.
  const QVariant builtFor = m_outputFormat->property("IsImage");
  if (m_outputFormat->count() == 0 || !builtFor.isValid() || builtFor.toBool() != image)
  {
    using namespace kvnCutOutput;
    m_outputFormat->setProperty("IsImage", image);
    // Clearing the list and adding the first item both change the current index, which would call
    // this method again with a half-built list.
    const QSignalBlocker block(m_outputFormat);
    m_outputFormat->clear();
    const QList<int> formats = image ? QList<int>{Jpg, Png, Hdr}
                                     : QList<int>{Avi, Mp4, Flv, Mov, Mkv, JpegSequence, PngSequence};
    for (int format : formats)
      m_outputFormat->addItem(formatName(format), format);
    m_encoding->setEnabled(!image);
    m_frameRate->setEnabled(!image);
  }

  // -1 stands for no current format, as after a failed findData in loadCut. It has no encodings,
  // so the encoding list is then emptied.
  const int format = m_outputFormat->currentData().isValid() ? m_outputFormat->currentData().toInt() : -1;
  const QVariant encodingsFor = m_encoding->property("Format");
  // For a format without encodings the count stays 0, so this block runs on each call and leaves
  // the list empty again.
  if (m_encoding->count() == 0 || !encodingsFor.isValid() || encodingsFor.toInt() != format)
  {
    m_encoding->setProperty("Format", format);
    m_encoding->clear();
    for (int encoding : encodingsOfFormat(format))
      m_encoding->addItem(encodingName(encoding), encoding);
  }
}

void kvnEncodingSettingsWidget::chooseFolder()
{
  QString folder;
  // The Qt folder dialog opens only when the typed path dialog returns false. If that one returns
  // true with an empty folder, nothing changes.
  if (!kvnDialogTypedFilePath(tr("Choose output folder"), folder, kvnTypedPathKind::Folder))
    folder = QFileDialog::getExistingDirectory(parentWidget(), tr("Choose output folder"), m_folder->text(),
                                               QFileDialog::ShowDirsOnly);
  if (folder.isEmpty())
    return;
  // Stored as soon as it is chosen, so the new folder stays in the settings even if this dialog is
  // then cancelled.
  storeSetting(kvnCameraCut::kProductionPathKey, folder);
  if (m_folder->text() != folder)
    m_folder->setText(folder);
}

// Copies the controls into the cut but leaves the destination folder out, because that is a
// setting shared by the cuts.
void kvnEncodingSettingsWidget::writeToCut(kvnCameraCut& cut) const
{
  cut.isImage = m_outputType->currentIndex() == 0;
  cut.encoding = m_encoding->count() ? m_encoding->currentData().toInt() : 0;
  if (m_customSize->isChecked())
  {
    cut.imageWidth = m_width->value();
    cut.imageHeight = m_height->value();
  }
  else
  {
    // "1920x1080 HD" is split at the space, its first part "1920x1080" at the "x", giving 1920 and
    // 1080. The value(i) calls return an empty string for a missing part, which converts to 0.
    const QStringList size =
      m_frameSize->currentText().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).split(QLatin1Char('x'));
    cut.imageWidth = size.value(0).toInt();
    cut.imageHeight = size.value(1).toInt();
  }
  cut.maxIterations = m_maxSamples->value();
  cut.outputFormat = m_outputFormat->currentData().toInt();
  cut.quality = m_quality->currentData().toInt();
  cut.fps = m_frameRate->currentText().toDouble();
  cut.clipName = m_clipName->text();
  cut.enablePathTracing = m_pathTracing->isChecked();
  // The database has to be taken from the cut's old view id before that id is overwritten below.
  OdDbDatabase* db = cut.cameraViewId.isValid() ? cut.cameraViewId.database() : consoleDatabase();
  const OdUInt64 handle = m_cameraView->currentData().toULongLong();
  // Handle 0, the "Default" entry, becomes a null id, and so does a combo box with no current
  // item. The false asks for an existing id and does not create one for an unknown handle.
  cut.cameraViewId = db && handle ? db->getOdDbObjectId(OdDbHandle(handle), false) : OdDbObjectId();
}

// The order matters: the output type determines the format list, and the format determines the
// encoding list, so each list must be rebuilt before its value is looked up.
void kvnEncodingSettingsWidget::loadCut(const kvnCameraCut& cut)
{
  m_outputType->setCurrentIndex(cut.isImage ? 0 : 1);
  const QString size = QStringLiteral("%1x%2").arg(cut.imageWidth).arg(cut.imageHeight);
  bool preset = false;
  // Stops at the first preset of the same size. 1280x720 selects the HD 720P entry; 1000x500
  // matches none, which later turns the custom size on.
  for (int i = 0; i < m_frameSize->count() && !preset; ++i)
    if (frameSizeText(m_frameSize->itemText(i)) == size)
    {
      m_frameSize->setCurrentIndex(i);
      preset = true;
    }

  m_cameraView->clear();
  // Handle 0 means no particular view. The views below carry their own handles as data, so two
  // entries are told apart by handle and not by name.
  m_cameraView->addItem(tr("Default"), qulonglong(0));
  m_cameraView->setCurrentIndex(0);
  if (OdDbDatabase* db = cameraViewDatabase(cut))
  {
    OdDbViewTablePtr views = OdDbViewTable::cast(db->getViewTableId().openObject());
    if (!views.isNull())
      for (OdDbSymbolTableIteratorPtr it = views->newIterator(); !it->done(); it->step())
      {
        if (it->getRecordId().isErased())
          continue;
        OdDbSymbolTableRecordPtr view = it->getRecord();
        if (view.isNull())
          continue;
        m_cameraView->addItem(view->getName().toQString(), qulonglong(OdUInt64(view->objectId().getHandle())));
      }
  }
  // A view that is not in the list gives -1 and leaves the box without a selection; writeToCut
  // then writes a null id.
  m_cameraView->setCurrentIndex(m_cameraView->findData(qulonglong(OdUInt64(cut.cameraViewId.getHandle()))));

  m_customSize->setChecked(!preset);
  m_width->setValue(cut.imageWidth);
  m_height->setValue(cut.imageHeight);
  m_frameRate->setCurrentIndex(m_frameRate->findData(cut.fps));
  // Needed even though the output type was set above: setting an index that was already current
  // emits no signal, and the size controls have to follow the custom size box.
  updateControls();
  // Has to precede the encoding: this change refills the encoding list, and a selection made
  // earlier would be lost.
  m_outputFormat->setCurrentIndex(m_outputFormat->findData(cut.outputFormat));
  m_encoding->setCurrentIndex(m_encoding->findData(cut.encoding));
  m_quality->setCurrentIndex(m_quality->findData(cut.quality));
  m_maxSamples->setValue(cut.maxIterations);
  m_clipName->setText(cut.clipName);
  m_pathTracing->setChecked(cut.enablePathTracing);
  // A rate that is not listed left the box without a selection; index 4 is 24 fps.
  if (m_frameRate->currentIndex() < 0)
    m_frameRate->setCurrentIndex(4);
}

void kvnEncodingSettingsWidget::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Null when the dialog's position lies on no screen; the first screen then stands in.
  QScreen* screen = QGuiApplication::screenAt(pos());
  if (!screen && !QGuiApplication::screens().isEmpty())
    screen = QGuiApplication::screens().first();
  if (!screen)
    return;
  const QRect available = screen->availableGeometry();
  const QPoint pointer = QCursor::pos();
  // With its top left corner outside the available area the dialog moves to the pointer. If just
  // the bottom right corner is outside, that corner is placed at the pointer: a 400x600 dialog
  // with the pointer at (1900, 1000) goes to (1500, 400).
  if (!available.contains(pos()))
    move(pointer);
  else if (!available.contains(pos() + QPoint(width(), height())))
    move(pointer - QPoint(width(), height()));
}

// ---------------------------------------------------------------------------

kvnConfirmStartProductionWidget::kvnConfirmStartProductionWidget(kvnDbAnimationPtr animation, QWidget* parent)
  : QDialog(parent), m_animation(animation)
{
  m_outputFolder = new QLineEdit;
  m_clipName = new QLineEdit;
  m_folderButton = new QPushButton(QStringLiteral("..."));
  m_removeImages = new QCheckBox(tr("Remove frame images after video encoding"));
  m_summary = new QLineEdit;
  m_summary->setEnabled(false);
  m_produce = new QPushButton(tr("Produce"));
  QPushButton* cancel = new QPushButton(tr("Cancel"));
  QPushButton* reset = new QPushButton(tr("Reset Start/End"));
  m_firstKeyframe = new QDoubleSpinBox;
  m_lastKeyframe = new QDoubleSpinBox;
  m_recordingStart = new QDoubleSpinBox;
  m_recordingEnd = new QDoubleSpinBox;
  for (QDoubleSpinBox* box : {m_firstKeyframe, m_lastKeyframe, m_recordingStart, m_recordingEnd})
  {
    // Seconds, up to one day. Two decimals round the cut's milliseconds, which storeStart and
    // storeEnd allow for with their tolerance.
    box->setRange(0, 86400);
    box->setDecimals(2);
  }
  // The keyframe times are for display; the recording range below them is what can be edited.
  m_firstKeyframe->setEnabled(false);
  m_lastKeyframe->setEnabled(false);
  m_endWarning = new QLabel;
  m_startWarning = new QLabel;

  const std::pair<QWidget*, const char*> names[] = {
    {m_outputFolder, "outputFolder"}, {m_clipName, "clipName"},         {m_folderButton, "folderButton"},
    {m_removeImages, "removeImages"}, {m_summary, "summary"},           {m_produce, "produce"},
    {cancel, "cancel"},               {reset, "reset"},                 {m_firstKeyframe, "firstKeyframe"},
    {m_lastKeyframe, "lastKeyframe"}, {m_recordingStart, "recordingStart"}, {m_recordingEnd, "recordingEnd"},
    {m_endWarning, "endWarning"},     {m_startWarning, "startWarning"}};
  for (const auto& named : names)
    named.first->setObjectName(QString::fromLatin1(named.second));

  QVBoxLayout* layout = new QVBoxLayout(this);
  labelledRow(layout, tr("Output Folder"), m_outputFolder)->addWidget(m_folderButton);
  labelledRow(layout, tr("Scene Clip Name"), m_clipName);
  QGridLayout* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("First Camera Kf Second")), 0, 0);
  grid->addWidget(new QLabel(tr("Last Camera Kf Second")), 0, 2);
  grid->addWidget(m_firstKeyframe, 1, 0);
  grid->addWidget(m_startWarning, 1, 1);
  grid->addWidget(m_lastKeyframe, 1, 2);
  grid->addWidget(new QLabel(tr("Recording Start Second")), 2, 0);
  grid->addWidget(m_endWarning, 2, 1);
  grid->addWidget(new QLabel(tr("Recording End Second")), 2, 2);
  grid->addWidget(m_recordingStart, 3, 0);
  grid->addWidget(reset, 3, 1);
  grid->addWidget(m_recordingEnd, 3, 2);
  layout->addLayout(grid);
  layout->addWidget(m_removeImages);
  layout->addWidget(m_summary);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(m_produce);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setWindowTitle(tr("Production Options Summary"));
  setModal(true);
  setMinimumWidth(400);

  // Queued, so the slot runs from the event loop after the sender has finished its own handling.
  // The stores end in updateSummary, which sets the same spin boxes again.
  connect(reset, &QPushButton::clicked, this, &kvnConfirmStartProductionWidget::resetRange, Qt::QueuedConnection);
  connect(m_recordingStart, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &kvnConfirmStartProductionWidget::storeStart, Qt::QueuedConnection);
  connect(m_recordingEnd, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &kvnConfirmStartProductionWidget::storeEnd, Qt::QueuedConnection);
  connect(m_produce, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_folderButton, &QPushButton::clicked, this, &kvnConfirmStartProductionWidget::chooseFolder);
  connect(m_outputFolder, &QLineEdit::textChanged, this, &kvnConfirmStartProductionWidget::storeFolder);
  connect(m_clipName, &QLineEdit::textChanged, this, &kvnConfirmStartProductionWidget::storeClipName);
  connect(m_removeImages, &QCheckBox::stateChanged, this, &kvnConfirmStartProductionWidget::storeRemoveImages);
}

// Gives up the dialog's reference to the animation it was handed open.
kvnConfirmStartProductionWidget::~kvnConfirmStartProductionWidget() { m_animation.release(); }

// Null without an animation or when cutIndex lies outside the list. The pointer leads into the
// animation's list, so callers just read through it and leave changes to writeCut; it should not
// be kept across a writeCut call.
kvnCameraCut* kvnConfirmStartProductionWidget::currentCut()
{
  if (m_animation.isNull())
    return nullptr;
  // Read through the const list: the animation may be open for read only.
  const QList<kvnCameraCut>& cuts = constOf(m_animation)->sceneCuts();
  if (cutIndex < 0 || cutIndex >= cuts.size())
    return nullptr;
  return const_cast<kvnCameraCut*>(&cuts.at(cutIndex));
}

// Opens the animation for write only for the duration of the change and restores read mode
// afterwards, but leaves an animation that came in writable as it was. Without a current cut,
// change is not called.
void kvnConfirmStartProductionWidget::writeCut(const std::function<void(kvnCameraCut&)>& change)
{
  if (!currentCut())
    return;
  const bool wasRead = !m_animation->isWriteEnabled();
  if (wasRead)
    m_animation->upgradeOpen();
  // The cut is fetched again by index through the writable list, after the upgrade, rather than
  // through the pointer from currentCut.
  change(m_animation->sceneCuts()[cutIndex]);
  if (wasRead)
    m_animation->downgradeOpen();
  updateSummary();
}

void kvnConfirmStartProductionWidget::updateSummary()
{
  const kvnCameraCut* cut = currentCut();
  if (!cut)
  {
    m_summary->clear();
    m_produce->setEnabled(false);
    return;
  }
  // Without the blockers, setting these controls would fire the store slots, which would write the
  // shown values back and call this method again.
  const QSignalBlocker blockFolder(m_outputFolder), blockClip(m_clipName), blockRemove(m_removeImages),
    blockStart(m_recordingStart), blockEnd(m_recordingEnd);
  m_summary->setText(outputSettingsSummary(*cut));
  m_outputFolder->setText(cut->outputFolder());
  m_clipName->setText(cut->clipName);
  QSettings* settings = appSettings();
  m_removeImages->setChecked(settings &&
                             settings->value(QString::fromLatin1(kvnCameraCut::kProductionDeleteImagesKey), false)
                               .toBool());
  // A cut without camera track shows 0 for both keyframe times and no warning.
  const kvnAnimationTrack* camera = cut->cameraTrack.get();
  const int first = camera ? camera->firstKeyframeTime() : 0;
  const int last = camera ? camera->lastKeyframeTime() : 0;
  m_firstKeyframe->setValue(first / 1000.0);
  m_lastKeyframe->setValue(last / 1000.0);
  m_recordingStart->setValue(cut->startMs / 1000.0);
  m_recordingEnd->setValue(cut->endMs / 1000.0);
  // With the first keyframe at 2000 ms, a start of 1500 ms warns and one of 2000 ms does not. The
  // end is checked the same way against the last keyframe.
  m_startWarning->setText(camera && cut->startMs < first ? tr("<font color='red'>Check Start Time</font>") : QString());
  m_endWarning->setText(camera && last < cut->endMs ? tr("<font color='red'>Check End Time</font>") : QString());
  const QString folder = m_outputFolder->text();
  // The empty folder needs its own test, because QDir treats an empty path as the current
  // directory, which normally exists.
  m_produce->setEnabled(!m_clipName->text().isEmpty() && !folder.isEmpty() && QDir(folder).exists());
}

// The tolerance keeps display rounding from changing the cut. A start of 1234 ms shows as 1.23, a
// difference of 0.004, and is not written; typing 1.50 differs by 0.266 and stores 1500 ms.
void kvnConfirmStartProductionWidget::storeStart(double seconds)
{
  const kvnCameraCut* cut = currentCut();
  if (cut && std::abs(cut->startMs / 1000.0 - seconds) >= 0.01)
    writeCut([seconds](kvnCameraCut& c) { c.startMs = qint32(seconds * 1000); });
}

void kvnConfirmStartProductionWidget::storeEnd(double seconds)
{
  const kvnCameraCut* cut = currentCut();
  if (cut && std::abs(cut->endMs / 1000.0 - seconds) >= 0.01)
    writeCut([seconds](kvnCameraCut& c) { c.endMs = qint32(seconds * 1000); });
}

void kvnConfirmStartProductionWidget::resetRange()
{
  const kvnCameraCut* cut = currentCut();
  // Without a camera track there is no keyframe range to reset to.
  if (!cut || !cut->cameraTrack.get())
    return;
  // Start and end become the camera track's first and last keyframe times in one write, so the
  // refresh that follows finds neither outside the keyframes and clears both warnings.
  writeCut([](kvnCameraCut& c) {
    c.startMs = c.cameraTrack->firstKeyframeTime();
    c.endMs = c.cameraTrack->lastKeyframeTime();
  });
}

// The folder goes to the settings, so the animation is not opened for write. The refresh then
// checks whether the new folder exists and sets Produce accordingly.
void kvnConfirmStartProductionWidget::storeFolder(const QString& folder)
{
  if (folder.isEmpty())
    return;
  storeSetting(kvnCameraCut::kProductionPathKey, folder);
  updateSummary();
}

void kvnConfirmStartProductionWidget::storeClipName(const QString& name)
{
  const kvnCameraCut* cut = currentCut();
  // An unchanged name ends here, which avoids opening the animation for write for nothing.
  if (!cut || name.isEmpty() || name == cut->clipName)
    return;
  writeCut([name](kvnCameraCut& c) { c.clipName = name; });
}

// Just a setting: the cut is untouched and the summary line does not mention it, so no refresh is
// needed.
void kvnConfirmStartProductionWidget::storeRemoveImages()
{
  storeSetting(kvnCameraCut::kProductionDeleteImagesKey, m_removeImages->isChecked());
}

void kvnConfirmStartProductionWidget::chooseFolder()
{
  QString folder;
  if (!kvnDialogTypedFilePath(tr("Select output dir"), folder, kvnTypedPathKind::Folder))
    folder = QFileDialog::getExistingDirectory(this, tr("Select output dir"), productionFolderSetting(),
                                               QFileDialog::ShowDirsOnly);
  // Setting the text triggers storeFolder, which saves the folder and refreshes the dialog, so it
  // is not stored here. A cancelled choice leaves the folder empty and the text as it was.
  if (!folder.isEmpty())
    m_outputFolder->setText(folder);
}
