#ifndef KVN_ENCODING_SETTINGS_WIDGET_H
#define KVN_ENCODING_SETTINGS_WIDGET_H

// The output side of a camera cut: the format, encoding and quality values
// with their names, the one-line summary, the settings dialog that edits a
// cut in the production list and the confirmation shown before a production.
#include "kvnDbAnimation.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kvnCutOutput
{
enum Format
{
  Jpg = 0,
  Png = 1,
  Hdr = 2,
  Avi = 3,
  Mp4 = 4,
  Mov = 5,
  Flv = 6,
  Mkv = 7,
  JpegSequence = 8,
  PngSequence = 9
};
enum Encoding
{
  H264 = 0,
  H265 = 1,
  Mjpeg = 2,
  Uncompressed = 3,
  FlvCodec = 4,
  Quicktime = 5,
  XVid = 6
};
enum Quality
{
  Low = 0,
  Medium = 1,
  High = 2,
  Extreme = 3
};
} // namespace kvnCutOutput

// Empty for values outside the lists.
QString formatName(int format);
QString encodingName(int encoding);
QString qualityName(int quality);
// The encodings offered for a format, in the order offered.
QList<int> encodingsOfFormat(int format);

// "1920x1080 Mp4 24fps H265 Medium Quality" and its shorter image forms.
QString outputSettingsSummary(const kvnCameraCut& cut);
inline QString cutSummary(const kvnCameraCut& cut) { return outputSettingsSummary(cut); }

// "Output Format Options". Its controls carry object names ("cameraView",
// "clipName", "folder", "outputType", "outputFormat", "encoding", "quality",
// "frameSize", "frameRate", "width", "height", "customSize", "maxSamples",
// "pathTracing").
class kvnEncodingSettingsWidget : public QDialog
{
  Q_OBJECT

public:
  explicit kvnEncodingSettingsWidget(QWidget* parent = nullptr);
  ~kvnEncodingSettingsWidget() override;

  void loadCut(const kvnCameraCut& cut);
  void readFromCut(const kvnCameraCut& cut) { loadCut(cut); }
  void writeToCut(kvnCameraCut& cut) const;

public slots:
  void updateControls();

protected:
  void showEvent(QShowEvent* event) override;

private slots:
  void chooseFolder();

private:
  QComboBox* m_cameraView;
  QLineEdit* m_clipName;
  QComboBox* m_outputType;
  QComboBox* m_outputFormat;
  QComboBox* m_encoding;
  QComboBox* m_quality;
  QComboBox* m_frameSize;
  QComboBox* m_frameRate;
  QSpinBox* m_width;
  QSpinBox* m_height;
  QCheckBox* m_customSize;
  QSpinBox* m_maxSamples;
  QCheckBox* m_pathTracing;
  QLineEdit* m_folder;
};

// "Production Options Summary" for the cut at cutIndex. Every change is
// stored at once (in the cut or the settings); Cancel keeps them. Controls
// carry object names ("outputFolder", "clipName", "removeImages", "summary",
// "produce", "firstKeyframe", "lastKeyframe", "recordingStart",
// "recordingEnd", "startWarning", "endWarning", "reset", "folderButton").
class kvnConfirmStartProductionWidget : public QDialog
{
  Q_OBJECT

public:
  kvnConfirmStartProductionWidget(kvnDbAnimationPtr animation, QWidget* parent = nullptr);
  ~kvnConfirmStartProductionWidget() override;

  qint32 cutIndex = -1;

public slots:
  void updateSummary();

private slots:
  void storeStart(double seconds);
  void storeEnd(double seconds);
  void resetRange();
  void storeFolder(const QString& folder);
  void storeClipName(const QString& name);
  void storeRemoveImages();
  void chooseFolder();

private:
  kvnCameraCut* currentCut();
  // The animation open for write for one change, back to read afterwards.
  void writeCut(const std::function<void(kvnCameraCut&)>& change);

  QLineEdit* m_outputFolder;
  QLineEdit* m_clipName;
  QPushButton* m_folderButton;
  QCheckBox* m_removeImages;
  QLineEdit* m_summary;
  kvnDbAnimationPtr m_animation;
  QPushButton* m_produce;
  QDoubleSpinBox* m_firstKeyframe;
  QDoubleSpinBox* m_lastKeyframe;
  QDoubleSpinBox* m_recordingStart;
  QDoubleSpinBox* m_recordingEnd;
  QLabel* m_endWarning;
  QLabel* m_startWarning;
};

#endif
