/*
 * Drives a combo box of IFC visibility configurations and keeps project instances, action states
 * and a drawing field in step with it. A change of entry runs picked, which applies the entry,
 * sets the action states and then stores its text; restoreRemembered goes the same way by making
 * the stored entry current. Positions 0 and 1 mean all and none visible, and a separator is an
 * entry with empty text, so the code tests positions as well as texts. Edits that must apply
 * nothing block the combo's signals. attach has to come first, since nothing can be picked without
 * a combo.
 */
#include "kvnBimVisibilityConfs.h"

#include "kvnBimConsoleOps.h"
#include "kvnBimKit.h"
#include "kvnBimRepresentationTree.h"
#include "kvnDbIfcProjectInstance.h"

#include "IkvnMainWindow.h"
#include "IkvnConsole.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdError.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Null when there is no main window service; the dialogs then have no parent and only the
// destructor below frees them.
QWidget* dialogParent()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->mainWindow() : nullptr;
}

// Runs a step of a slot; a platform error ends it with one console line.
template <class F> void guarded(F f)
{
  // Only OdError is caught, so a step must not let another type of exception out into Qt's event
  // handling.
  try
  {
    f();
  }
  catch (const OdError& e)
  {
    if (IkvnConsole* console = getConsole())
      console->printMessage(QObject::tr("The visibility configuration failed: %1").arg(e.description().toQString()));
  }
}

// Each instance of the list opened for write; an object of another class is
// not-that-kind-of-class, an erased one is left out.
template <class F> void forEachInstance(const OdArray<OdDbObjectId>& ids, F f)
{
  for (const OdDbObjectId& id : ids)
  {
    // Tested before the open, because safeOpenObject raises an error for such an id and the
    // instances after it would be missed.
    if (id.isNull() || id.isErased())
      continue;
    OdDbObjectPtr pObj = id.safeOpenObject(OdDb::kForWrite);
    kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::cast(pObj);
    if (pInstance.isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbIfcProjectInstance::desc());
    // A false result stops the walk; each instance is closed when its smart pointers leave the
    // iteration.
    if (!f(pInstance.get()))
      return;
  }
}

// Lays the dialog out as its one field over a row of an OK and a Cancel
// button; Cancel rejects the dialog, OK is returned for the caller's action.
QPushButton* fieldOverButtons(QDialog* dialog, QWidget* field, const OdString& okText, const OdString& cancelText)
{
  QVBoxLayout* layout = new QVBoxLayout(dialog);
  layout->addWidget(field);
  QHBoxLayout* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  QPushButton* ok = new QPushButton(okText.toQString(), dialog);
  QPushButton* cancel = new QPushButton(cancelText.toQString(), dialog);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return ok;
}

} // namespace

kvnBimVisibilityConfs::kvnBimVisibilityConfs(kvnBimKit& module) : m_module(module) {}

// The dialogs may already have been destroyed with the main window, their parent; the QPointer is
// then null and delete does nothing. The edit and the inner combo go with their dialogs.
kvnBimVisibilityConfs::~kvnBimVisibilityConfs()
{
  delete m_nameDialog.data();
  delete m_selectDialog.data();
}

void kvnBimVisibilityConfs::attach(QComboBox* combo, QAction* save, QAction* saveAs, QAction* remove, QAction* reset,
                                   QAction* distance)
{
  m_combo = combo;
  m_save = save;
  m_saveAs = saveAs;
  m_remove = remove;
  m_reset = reset;
  m_distance = distance;
  // Index changes made by code arrive here too, so a method that moves the index without a signal
  // blocker also applies the entry.
  if (combo)
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { guarded([this] { picked(); }); });
  // Null actions are passed over. The distance action is not in the table: it is only stored for
  // its enabled state.
  const std::pair<QAction*, void (kvnBimVisibilityConfs::*)()> actions[] = {
    {save, &kvnBimVisibilityConfs::save},
    {saveAs, &kvnBimVisibilityConfs::saveAs},
    {remove, &kvnBimVisibilityConfs::remove},
    {reset, &kvnBimVisibilityConfs::reset}};
  for (const auto& action : actions)
    if (action.first)
    {
      // Copied, because the lambda runs long after this local table is gone.
      auto handler = action.second;
      connect(action.first, &QAction::triggered, this, [this, handler]() { guarded([this, handler] { (this->*handler)(); }); });
    }
}

// A separator counts as an empty string, so list positions match those of the combo.
QStringList kvnBimVisibilityConfs::entries() const
{
  QStringList out;
  if (m_combo)
    for (int i = 0; i < m_combo->count(); ++i)
      out << m_combo->itemText(i);
  return out;
}

void kvnBimVisibilityConfs::cutBack()
{
  if (!m_combo)
    return;
  // Removing the current entry moves the index, which without the blocker would run picked and
  // apply another entry.
  const QSignalBlocker quiet(m_combo);
  while (m_combo->count() > 2)
    m_combo->removeItem(m_combo->count() - 1);
}

void kvnBimVisibilityConfs::appendEntry(const QString& name)
{
  if (!m_combo)
    return;
  // The first item added to an empty combo becomes current and would otherwise count as a pick.
  const QSignalBlocker quiet(m_combo);
  m_combo->addItem(QIcon(), name);
}

void kvnBimVisibilityConfs::separateIfMore()
{
  // An instance added on the way may have put the separator there already.
  if (!m_combo || m_combo->count() <= 2 || m_combo->itemText(2).isEmpty())
    return;
  // The insertion shifts a current index of 2 or more by one, which must not count as a pick.
  const QSignalBlocker quiet(m_combo);
  m_combo->insertSeparator(2);
}

void kvnBimVisibilityConfs::appendInstanceConfiguration(const QString& name)
{
  if (m_combo)
  {
    appendEntry(name);
    // Three entries mean that this is the first named one: All, None, name becomes All, None,
    // separator, name. The count is then 4, so later additions do not pass this test.
    if (m_combo->count() == 3)
    {
      const QSignalBlocker quiet(m_combo);
      m_combo->insertSeparator(2);
    }
    int widest = 0;
    const QFontMetrics metrics(m_combo->font());
    for (const QString& text : entries())
      widest = std::max(widest, metrics.horizontalAdvance(text));
    if (QAbstractItemView* popup = m_combo->view())
      popup->setMinimumWidth(widest + popup->verticalScrollBar()->sizeHint().width());
  }
  updateVisibilityActions();
}

void kvnBimVisibilityConfs::restoreRemembered(OdDbDatabase* pDb)
{
  if (!m_combo || !pDb)
    return;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  const OdDbObjectId fieldId = pNod->getAt(KVN_CURRENT_IFC_VISIBILITY_CONF_KEY);
  if (fieldId.isNull())
    return;
  OdDbObjectPtr pObj = fieldId.safeOpenObject();
  OdDbFieldPtr pField = OdDbField::cast(pObj);
  if (pField.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), OdDbField::desc());
  const QString text = pField->getFieldCode(OdDbField::kTextField).toQString();
  // Both pointers are released before the index moves, because that runs picked, and remember
  // opens the same field again.
  pField.release();
  pObj.release();
  // An empty text is refused because a separator would match it. If the entry is already current,
  // no signal is sent and nothing is applied.
  if (!text.isEmpty() && entries().contains(text))
    m_combo->setCurrentText(text);
}

OdString kvnBimVisibilityConfs::current() const
{
  return m_combo ? OdString::fromQString(m_combo->currentText()) : OdString();
}

bool kvnBimVisibilityConfs::isUserConfiguration() const
{
  return m_combo && m_combo->currentIndex() > 1 &&
         !m_combo->currentText().startsWith(m_module.getTrIfcVisibilityOnlyPrefix().toQString());
}

void kvnBimVisibilityConfs::setActionStates(bool save, bool remove, bool reset)
{
  const std::pair<QAction*, bool> states[] = {{m_save, save}, {m_saveAs, true}, {m_remove, remove}, {m_reset, reset}};
  for (const auto& state : states)
    if (state.first)
      state.first->setEnabled(state.second);
}

// The state right after a configuration was applied: nothing differs from it, so there is nothing
// to save or reset.
void kvnBimVisibilityConfs::updateVisibilityActions()
{
  setActionStates(false, isUserConfiguration(), false);
  if (m_distance)
    m_distance->setEnabled(true);
}

// What is shown now departs from the current entry. Reset can go back to it, but save is offered
// only for a user configuration; for other entries save as is the way to keep the change.
void kvnBimVisibilityConfs::representationInstanceVisibilityChanged()
{
  const bool user = isUserConfiguration();
  setActionStates(user, user, true);
}

// Reaches only the first child under the root, and only when its data type is 2; a null tree or an
// empty root is passed over.
void kvnBimVisibilityConfs::groupCheck(const std::shared_ptr<kvnIBimRepresentationTree>& tree, int state)
{
  const std::shared_ptr<kvnIBimRepresentationNode> root = tree ? tree->getRoot() : nullptr;
  if (!root || root->getChildrenCount() < 1)
    return;
  const std::shared_ptr<kvnIBimRepresentationNode> group = root->getChild(0);
  if (group && group->getDataType() == 2)
    group->setVisible(static_cast<Qt::CheckState>(state));
}

void kvnBimVisibilityConfs::showAll(OdDbDatabase* pDb, bool visible, bool keepEntities,
                                    const std::shared_ptr<kvnIBimRepresentationTree>& tree)
{
  groupCheck(tree, visible ? Qt::Checked : Qt::Unchecked);
  forEachInstance(m_module.ifcProjectInstanceIds(), [&](kvnDbIfcProjectInstance* instance) {
    if (visible)
      instance->setAllVisible(keepEntities);
    else
      instance->setAllInvisible(keepEntities);
    return true;
  });
  kvn::bim::ops::updateViews(pDb);
}

void kvnBimVisibilityConfs::applyCurrentVisibilityConf(OdDbDatabase* pDb, bool keepEntities)
{
  if (!m_combo)
    return;
  // The position decides, not the text, so the translated names of the two fixed entries do not
  // matter.
  const int position = m_combo->currentIndex();
  if (position == 0 || position == 1)
    showAll(pDb, position == 0, keepEntities, m_module.getBimVisDockRepresentationTree());
  else
    applyNamedVisibilityConf(pDb, keepEntities, m_combo->currentText(), m_module.getBimVisDockRepresentationTree(),
                             nullptr);
}

void kvnBimVisibilityConfs::applyNamedVisibilityConf(OdDbDatabase* pDb, bool keepEntities, const QString& name,
                                                     const std::shared_ptr<kvnIBimRepresentationTree>& tree,
                                                     kvnDbIfcProjectInstance* instance)
{
  const std::wstring key = name.toStdWString();
  auto apply = [&](kvnDbIfcProjectInstance* target) {
    // An instance without a configuration of this name is hidden whole, and it leaves the group
    // check as it is.
    if (std::shared_ptr<const kvnDbIfcProjectInstance::IdSet> set = target->getVisibility(key))
    {
      target->setVisibility(set, keepEntities);
      groupCheck(tree, Qt::PartiallyChecked);
    }
    else
      target->setAllInvisible(keepEntities);
    return true;
  };
  if (instance)
  {
    instance->upgradeOpen();
    apply(instance);
  }
  forEachInstance(m_module.ifcProjectInstanceIds(), apply);
  if (!keepEntities)
    kvn::bim::ops::updateViews(pDb);
}

// Applies an entry by name without moving the combo, so the remembered field and the action states
// stay as they are. False means that nothing was applied.
bool kvnBimVisibilityConfs::setVisibilityConf(OdDbDatabase* pDb, const OdString& name, bool keepEntities,
                                              const std::shared_ptr<kvnIBimRepresentationTree>& tree,
                                              kvnDbIfcProjectInstance* instance)
{
  if (name.isEmpty() || !pDb || !m_combo)
    return false;
  // The match is exact, so "walls" does not find "Walls". An empty name was turned away above, as
  // it would find a separator.
  const int position = m_combo->findData(name.toQString(), Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (position < 0)
    return false;
  if (position == 0 || position == 1)
    showAll(pDb, position == 0, keepEntities, tree);
  else
    applyNamedVisibilityConf(pDb, keepEntities, name.toQString(), tree, instance);
  return true;
}

void kvnBimVisibilityConfs::remember(OdDbDatabase* pDb)
{
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  const OdDbObjectId existing = pNod->getAt(KVN_CURRENT_IFC_VISIBILITY_CONF_KEY);
  if (!existing.isNull())
  {
    // The entry last in force is what the drawing opens with again; written
    // only when it changed, so that the drawing's own restore changes nothing.
    OdDbObjectPtr pObj = existing.safeOpenObject();
    OdDbFieldPtr pField = OdDbField::cast(pObj);
    if (pField.isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), OdDbField::desc());
    if (pField->getFieldCode(OdDbField::kTextField) != current())
    {
      pField->upgradeOpen();
      pField->setFieldCode(current(), OdDbField::kTextField);
    }
    return;
  }
  OdDbFieldPtr pField = OdDbField::createObject();
  pField->setFieldCode(current(), OdDbField::kTextField);
  // The dictionary is opened for read and made writable only here, when the field has to be added.
  // An invalid id from setAt means that it was not.
  pNod->upgradeOpen();
  if (!pNod->setAt(KVN_CURRENT_IFC_VISIBILITY_CONF_KEY, pField).isValid())
    throw OdError(eDictEntryNotAdded);
}

// The order matters: an error while applying leaves through guarded before remember is reached, so
// the drawing keeps the name it had.
void kvnBimVisibilityConfs::picked()
{
  OdDbDatabasePtr pDb = m_module.getCurrentDwgDb();
  if (pDb.isNull())
    return;
  applyCurrentVisibilityConf(pDb, false);
  updateVisibilityActions();
  remember(pDb);
}

// Overwrites the current entry's configuration in each instance with what is visible now; reset is
// then off, since shown and saved agree.
void kvnBimVisibilityConfs::save()
{
  if (!m_combo || m_combo->currentText().isEmpty())
    return;
  const std::wstring name = m_combo->currentText().toStdWString();
  forEachInstance(m_module.ifcProjectInstanceIds(), [&](kvnDbIfcProjectInstance* instance) {
    instance->saveCurrentVisibilityAs(name, false);
    return true;
  });
  if (m_reset)
    m_reset->setEnabled(false);
}

void kvnBimVisibilityConfs::makeNameDialog()
{
  if (m_nameDialog)
    return;
  m_nameDialog = new QDialog(dialogParent());
  m_nameEdit = new QLineEdit(m_module.getTrDefault().toQString(), m_nameDialog);
  QPushButton* ok = fieldOverButtons(m_nameDialog, m_nameEdit, m_module.getTrOk(), m_module.getTrCancel());
  connect(ok, &QPushButton::clicked, this, &kvnBimVisibilityConfs::checkName);
}

// Runs before the dialog closes, so that saveAs reads a final name. A text with the prefix would
// not count as a user configuration, and a fixed entry's name would be ambiguous, so both give way
// to the default, as an empty text does.
void kvnBimVisibilityConfs::checkName()
{
  if (!m_nameEdit)
    return;
  QString name = m_nameEdit->text();
  if (name.isEmpty() || name.startsWith(m_module.getTrIfcVisibilityOnlyPrefix().toQString()) ||
      name == m_module.getTrIfcVisibilityAllItemName().toQString() ||
      name == m_module.getTrIfcVisibilityNoneItemName().toQString())
    name = m_module.getTrDefault().toQString();
  m_nameEdit->setText(uniqueConfName(name, entries()));
  m_nameDialog->accept();
}

void kvnBimVisibilityConfs::saveAs()
{
  if (!m_combo)
    return;
  makeNameDialog();
  if (m_nameDialog->exec() != QDialog::Accepted)
    return;
  const QString name = m_nameEdit->text();
  if (name.isEmpty())
    return;
  // Stored before the entry becomes current: that index change runs picked, which looks the name
  // up in each instance and would hide those that lack it.
  forEachInstance(m_module.ifcProjectInstanceIds(), [&](kvnDbIfcProjectInstance* instance) {
    instance->saveCurrentVisibilityAs(name.toStdWString(), false);
    return true;
  });
  m_combo->addItem(QIcon(), name);
  m_combo->setCurrentIndex(m_combo->count() - 1);
  // Prepares the next proposal: once "walls" is saved, the edit shows "walls_1" if that is free.
  m_nameEdit->setText(uniqueConfName(m_nameEdit->text(), entries()));
}

void kvnBimVisibilityConfs::remove()
{
  if (!m_combo)
    return;
  // Read before the loop, because the index moves to 0 inside it while later instances still need
  // the old name.
  const std::wstring name = m_combo->currentText().toStdWString();
  bool removed = false;
  forEachInstance(m_module.ifcProjectInstanceIds(), [&](kvnDbIfcProjectInstance* instance) {
    if (instance->deleteVisibilityConf(name) && !removed)
    {
      removed = true;
      const int position = m_combo->currentIndex();
      m_combo->setCurrentIndex(0);
      m_combo->removeItem(position);
    }
    return true;
  });
}

void kvnBimVisibilityConfs::reset()
{
  OdDbDatabasePtr pDb = m_module.getCurrentDwgDb();
  applyCurrentVisibilityConf(pDb, false);
  if (m_reset)
    m_reset->setEnabled(false);
}

// A free name comes back unchanged. Taken "walls" becomes "walls_0", is split into "walls" and 0,
// and counts up from "walls_1" to the first free name; taken "walls_7" gives "walls_8". Taken
// "east_wing" has no number at its end, so "east_wing_1" is tried by a second call.
QString kvnBimVisibilityConfs::uniqueConfName(const QString& name, const QStringList& entries)
{
  if (entries.isEmpty() || !entries.contains(name))
    return name;
  const QString f = name.contains(QLatin1Char('_')) ? name : name + QStringLiteral("_0");
  const int cut = f.lastIndexOf(QLatin1Char('_'));
  const QString suffix = f.mid(cut + 1);
  bool numeric = !suffix.isEmpty() && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  // A suffix too large for 64 bits clears numeric and is then treated like a word.
  qulonglong m = numeric ? suffix.toULongLong(&numeric) : 0;
  if (!numeric)
    return uniqueConfName(f + QStringLiteral("_1"), entries);
  const QString base = f.left(cut);
  QString candidate;
  do
    candidate = base + QLatin1Char('_') + QString::number(++m);
  while (entries.contains(candidate));
  return candidate;
}

// Only returns the chosen text and applies nothing; empty stands for a cancelled dialog or a combo
// without entries.
OdString kvnBimVisibilityConfs::selectVisibilityConfDialog()
{
  if (!m_combo)
    return OdString();
  if (!m_selectDialog)
  {
    m_selectDialog = new QDialog(dialogParent());
    m_selectCombo = new QComboBox(m_selectDialog);
    QPushButton* ok = fieldOverButtons(m_selectDialog, m_selectCombo, m_module.getTrOk(), m_module.getTrCancel());
    connect(ok, &QPushButton::clicked, m_selectDialog.data(), &QDialog::accept);
  }
  else
    m_selectCombo->clear();
  for (int i = 0; i < m_combo->count(); ++i)
  {
    const QString text = m_combo->itemText(i);
    // The copy is filled in order, so i is also its end and the separator keeps its position.
    if (text.isEmpty())
      m_selectCombo->insertSeparator(i);
    else
      m_selectCombo->addItem(text);
  }
  if (m_selectCombo->count() == 0)
    return OdString();
  m_selectCombo->setCurrentIndex(0);
  if (m_selectDialog->exec() != QDialog::Accepted)
    return OdString();
  return OdString::fromQString(m_selectCombo->currentText());
}
