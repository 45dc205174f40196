#ifndef KVN_ANIMATOR_H
#define KVN_ANIMATOR_H

// The module object of kvnAnimator: it registers the animation classes and
// keeps the values the editor, the animation drawing and the production
// share (whether a cut plays or is produced, which animation is edited).
#include "kvnAnimatorCommands.h"

#include "OdDbObjectId.h"
#include "OdRxModule.h"
#include "OdStaticRxObject.h"

#include <QMetaType>
#include <QPointer>
#include <QStringList>

class QDockWidget;

Q_DECLARE_METATYPE(OdDbObjectId)

class kvnAnimator : public OdRxModule
{
public:
  kvnAnimator();
  ~kvnAnimator() override;

  static kvnAnimator* instance();
  static bool& isPlaying();
  static bool& isProducing();
  static OdDbObjectId& globalEditingAnimationId();
  // FBX scene animations follow the timeline while playing only when true.
  static bool animatedFBXPreview() { return false; }

  // The "Animation Editor" dock, created on the first call; null in a
  // program without a main window.
  QDockWidget* dockWidget();

  // Throws eNotInitializedYet (255) before the drawing classes exist.
  void initApp() override;
  void uninitApp() override;

  // ---- The video encoding run
  // Writes "framesList.txt" beside the output, runs the encoder there on the
  // frames and puts the video at outputPath (".extension" appended unless it
  // ends so); error is empty on success. The encoder writes a temporary
  // file that replaces an earlier video only after a successful run; the run
  // waits as long as the encoder works, with the event loop running, until
  // cancelEncoding. Frame paths with control characters are refused. With
  // deleteImages the listed frames and the list go 2 s after a success, and
  // the first frame's folder when it is then empty.
  static void encodeAnimation(QStringList frames, const QString& outputPath, const QString& extension, int frameRate,
                              const QString& codec, int bitrate, const QString& encoderPath, bool deleteImages,
                              bool openResult, QString& error);
  // The encoder's arguments for a run (the output last).
  static QStringList encoderArguments(int frameRate, const QString& codec, int bitrate, const QString& outputPath);
  // Stops a running encoding run; its temporary output is removed.
  static void cancelEncoding();
  static bool isEncoding();

  // The command names in the order the module adds them.
  static const OdChar* const kCommandNames[7];

protected:
  // The dock with its editor widget, added to the main window's bottom area
  // (or where its saved layout puts it).
  void createAnimationEditor();

private:
  // Member order is the order of registration.
  OdStaticRxObject<_animationeditor_cmd> m_animationEditorCmd;
  OdStaticRxObject<_createanimation_cmd> m_createAnimationCmd;
  OdStaticRxObject<_createcameraanimation_cmd> m_createCameraAnimationCmd;
  OdStaticRxObject<_dumpblockcontent_cmd> m_dumpBlockContentCmd;
  OdStaticRxObject<_animationcreate_cmd> m_animationCreateCmd;
  OdStaticRxObject<_animationcameracreate_cmd> m_animationCameraCreateCmd;
  OdStaticRxObject<_produceanimation_cmd> m_produceAnimationCmd;
  QPointer<QDockWidget> m_dock;
  OdRxModule* m_tdDb = nullptr;
};

#endif
