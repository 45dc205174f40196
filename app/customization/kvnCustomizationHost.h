#ifndef KVN_CUSTOMIZATION_HOST_H
#define KVN_CUSTOMIZATION_HOST_H

// What the customisation manager asks of the main window it builds into. The
// main window implements it beside its ribbon main window; the manager finds
// it by casting the application's main window, and a window without it gets
// no build. Its slots showBackStage(), onMacroShortcut() and
// onToolbarVisibilityChanged(QToolBar*, bool) are called by name.
#include <QString>

class QObject;

class kvnCustomizationHost
{
public:
  virtual ~kvnCustomizationHost() = default;

  // The ribbon's system button and backstage, made when missing (the
  // backstage not, when the host makes it when it is first shown).
  virtual void ensureSystemButton() = 0;
  // True when the host makes its backstage only when it is first shown (the
  // system button then has none yet): the application menu waits for it, and
  // the host fills it through kvnCustomization::buildBackstage.
  virtual bool makesBackstageWhenShown() const { return false; }
  virtual bool isBackstageVisible() const = 0;
  // A project was given at start-up or has been opened in this run.
  virtual bool isProjectOpenInRun() const = 0;
  // The object's stored Qt properties (see the main window's own).
  virtual bool restoreObjectState(QObject* object, const QString& included, const QString& excluded,
                                  const QString& separator) = 0;
  virtual bool saveObjectState(QObject* object, const QString& included, const QString& excluded,
                               const QString& separator) = 0;
};

#endif
