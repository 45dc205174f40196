/*
 * Brings up a whole editor for each test and takes it down again, so that the tests drive the real
 * dock through its buttons. Loading runs in a fixed order: platform, window, console, view system,
 * a new drawing, then the animation module, whose dock holds the widget under test. Helpers build
 * animations straight in model space, after which a test reloads the editor's list. Dialogs are
 * answered by a poll armed before the click that opens them, since a modal dialog holds that click
 * until it closes.
 */
#ifndef KVN_ANIMATION_EDITOR_TEST_H
#define KVN_ANIMATION_EDITOR_TEST_H

// The editor tests' fixture: a main window of the test application, the
// console and view system stand-ins and the animation module loaded by name,
// a new drawing shown in a 3D view, and the module's editor dock.
#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"
#include "kvnAnimationModel.h"
#include "kvnAnimationProductionModel.h"
#include "kvnAnimationTreeView.h"
#include "kvnEncodingSettingsWidget.h"

#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnTestApplication.h"

#include "IkvnViewSystem.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <functional>

class kvnAnimationEditorTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    // These accessors hand out references to state shared by the whole process, so each test sets
    // them back here and again in TearDown.
    kvnAnimator::isPlaying() = false;
    kvnAnimator::isProducing() = false;
    kvnAnimator::globalEditingAnimationId() = OdDbObjectId();
    startPlatform();
    startEditor(OD_T("kvnAnimationEditorTests"));
    // The window is in place before the module loads, because the module's dock becomes its child.
    // The call log is emptied here too, so it holds just what loading adds.
    app()->window = m_window = new QMainWindow;
    app()->dockCalls.clear();
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    ASSERT_NE(view(), nullptr);
    ASSERT_FALSE(loadModule(OD_T("kvnAnimator")).isNull());
    ASSERT_NE(kvnAnimator::instance(), nullptr);
    QDockWidget* dock = kvnAnimator::instance()->dockWidget();
    ASSERT_NE(dock, nullptr);
    m_editor = qobject_cast<kvnAnimationEditorWidget*>(dock->widget());
    ASSERT_NE(m_editor, nullptr);
  }
  void TearDown() override
  {
    // Deleting the window also destroys its child dock with the editor in it, so m_editor is
    // merely cleared. A null window, left by a SetUp that failed early, is harmless to delete.
    delete m_window;
    m_window = nullptr;
    app()->window = nullptr;
    m_editor = nullptr;
    m_console = nullptr;
    kvnAnimator::isPlaying() = false;
    kvnAnimator::isProducing() = false;
    kvnAnimator::globalEditingAnimationId() = OdDbObjectId();
    stopPlatform();
  }

  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  OdDbDatabase* db() const { return m_console ? OdDbDatabase::cast(m_console->currentDatabase()).get() : nullptr; }
  IkvnView* view() const { return getViewSystem() ? getViewSystem()->viewOfDatabase(db(), 0, 0, true) : nullptr; }
  QPushButton* button(const char* name) const { return m_editor->findChild<QPushButton*>(QString::fromLatin1(name)); }

  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    // The entity takes the drawing's defaults before it is appended. The caller's pointer keeps it
    // open afterwards, which lets newAnimation go on adding tracks.
    entity->setDatabaseDefaults(db());
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  // An animation whose tracks have the given numbers of elements; the tracks
  // are camera tracks when camera is set, else environment tracks. Each
  // element has keys at 0 and 1000 ms (plus the track's index times 500).
  OdDbObjectId newAnimation(const QString& name, const std::vector<int>& elements = {}, bool camera = true)
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
    animation->setName(name);
    const OdDbObjectId id = addToModelSpace(animation);
    // For {1, 2}, track 0 gets one element with keys at 0 and 1000 ms, track 1 two elements with
    // keys at 0 and 1500 ms.
    for (size_t i = 0; i < elements.size(); ++i)
    {
      kvnAnimationTrackPtr track(new kvnAnimationTrack());
      track->setEntityUniqueName(db(), camera ? QStringLiteral("Camera") : QStringLiteral("Environment"));
      track->setName(QStringLiteral("Track %1").arg(i));
      for (int j = 0; j < elements[i]; ++j)
      {
        track->addElement();
        track->elementAt(j).setValue(0, QVariantList{0.0, 0.0, 0.0});
        track->elementAt(j).setValue(1000 + int(i) * 500, QVariantList{1.0, 0.0, 0.0});
      }
      animation->editTracks().push_back(track);
    }
    return id;
  }
  static kvnDbAnimationPtr read(const OdDbObjectId& id) { return kvnDbAnimationPtr(id.safeOpenObject()); }
  // The object stays open for writing as long as the returned pointer lives: used as a temporary,
  // until the end of the statement.
  static kvnDbAnimationPtr write(const OdDbObjectId& id) { return kvnDbAnimationPtr(id.safeOpenObject(OdDb::kForWrite)); }
  // The const pointer picks the const overloads, such as sceneCuts(), for reading. It owns
  // nothing, so the smart pointer must outlive its use.
  static const kvnDbAnimation* in(const kvnDbAnimationPtr& animation) { return animation.get(); }

  // The modal widgets that open are offered to the action until it takes one (true).
  static void onNextModal(std::function<bool(QWidget*)> action, int tries = 300)
  {
    // The timer fires inside the dialog's own event loop. With 300 tries the action gets at most
    // 301 looks, 10 ms apart, so an unused one lingers for about 3 seconds.
    QTimer::singleShot(10, [action, tries]() {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && action(modal))
        return;
      if (tries > 0)
        onNextModal(action, tries - 1);
    });
  }
  // Accepts the production's confirmation when it opens.
  static void confirmNextProduction()
  {
    onNextModal([](QWidget* modal) {
      if (modal->objectName() != QLatin1String("confirmProduction"))
        return false;
      static_cast<QDialog*>(modal)->accept();
      return true;
    });
  }
  // Answers the next message box with the button of the given role.
  static void answerNextBox(QMessageBox::StandardButton answer, QStringList* asked = nullptr);
  // Sets the name dialog's texts and accepts it, or rejects it.
  static void answerNameDialog(const QString& name, const QString& description, bool accept, bool* opened = nullptr);

  QMainWindow* m_window = nullptr;
  kvnConsoleService* m_console = nullptr;
  kvnAnimationEditorWidget* m_editor = nullptr;
};

#include <QLineEdit>
#include <QAbstractButton>
#include <QMessageBox>

inline void kvnAnimationEditorTest::answerNextBox(QMessageBox::StandardButton answer, QStringList* asked)
{
  // Other modals are refused and polling goes on, so this can be armed together with
  // answerNameDialog. The list behind asked must live until the poll ends.
  onNextModal([answer, asked](QWidget* modal) {
    QMessageBox* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
      return false;
    if (asked)
      *asked << box->windowTitle() + QStringLiteral(": ") + box->text();
    // A box without the wanted button is closed with the answer as its result code, so the blocked
    // click still returns.
    if (QAbstractButton* b = box->button(answer))
      b->click();
    else
      box->done(answer);
    return true;
  });
}

inline void kvnAnimationEditorTest::answerNameDialog(const QString& name, const QString& description, bool accept,
                                                     bool* opened)
{
  // The texts are captured by value because the action runs after this function has returned;
  // opened is a bare pointer and must still be valid then.
  onNextModal([=](QWidget* modal) {
    QDialog* dialog = qobject_cast<QDialog*>(modal);
    // The dialog is recognised by its line edit called "name"; message boxes are left to
    // answerNextBox.
    if (!dialog || qobject_cast<QMessageBox*>(modal) || !dialog->findChild<QLineEdit*>(QStringLiteral("name")))
      return false;
    if (opened)
      *opened = true;
    if (QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("name")))
      edit->setText(name);
    if (QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("description")))
      edit->setText(description);
    accept ? dialog->accept() : dialog->reject();
    return true;
  });
}

#endif
